#ifndef LANTERN_CCTRANSITIONFLIPY_H
#define LANTERN_CCTRANSITIONFLIPY_H

// The out scene turns away about the horizontal axis, then the in scene turns in.

#include "layers_scenes_transitions_nodes/CCTransitionSceneOriented.h"

NS_CC_BEGIN

class CC_DLL CCTransitionFlipY : public CCTransitionSceneOriented
{
public:
    static CCTransitionFlipY* create(float t, CCScene* scene, tOrientation o);
    void onEnter() override;
};

NS_CC_END

#endif
