#ifndef LANTERN_CCTRANSITIONZOOMFLIPY_H
#define LANTERN_CCTRANSITIONZOOMFLIPY_H

// As the vertical flip, the scenes shrinking to half size while turned away.

#include "layers_scenes_transitions_nodes/CCTransitionSceneOriented.h"

NS_CC_BEGIN

class CC_DLL CCTransitionZoomFlipY : public CCTransitionSceneOriented
{
public:
    static CCTransitionZoomFlipY* create(float t, CCScene* scene, tOrientation o);
    void onEnter() override;
};

NS_CC_END

#endif
