#ifndef LANTERN_CCTRANSITIONZOOMFLIPANGULAR_H
#define LANTERN_CCTRANSITIONZOOMFLIPANGULAR_H

// As the angular flip, the scenes shrinking to half size while turned away.

#include "layers_scenes_transitions_nodes/CCTransitionSceneOriented.h"

NS_CC_BEGIN

class CC_DLL CCTransitionZoomFlipAngular : public CCTransitionSceneOriented
{
public:
    static CCTransitionZoomFlipAngular* create(float t, CCScene* scene, tOrientation o);
    void onEnter() override;
};

NS_CC_END

#endif
