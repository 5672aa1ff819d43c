#ifndef LANTERN_CCTRANSITIONZOOMFLIPX_H
#define LANTERN_CCTRANSITIONZOOMFLIPX_H

// As the horizontal flip, the scenes shrinking to half size while turned away.

#include "layers_scenes_transitions_nodes/CCTransitionSceneOriented.h"

NS_CC_BEGIN

class CC_DLL CCTransitionZoomFlipX : public CCTransitionSceneOriented
{
public:
    static CCTransitionZoomFlipX* create(float t, CCScene* scene, tOrientation o);
    void onEnter() override;
};

NS_CC_END

#endif
