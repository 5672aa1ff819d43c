#ifndef LANTERN_CCTRANSITIONJUMPZOOM_H
#define LANTERN_CCTRANSITIONJUMPZOOM_H

// The out scene shrinks and jumps away to the left; the in scene jumps in from the right and
// grows.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionJumpZoom : public CCTransitionScene
{
public:
    static CCTransitionJumpZoom* create(float t, CCScene* scene);
    void onEnter() override;
};

NS_CC_END

#endif
