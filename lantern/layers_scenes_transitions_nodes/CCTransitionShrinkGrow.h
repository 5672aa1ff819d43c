#ifndef LANTERN_CCTRANSITIONSHRINKGROW_H
#define LANTERN_CCTRANSITIONSHRINKGROW_H

// The out scene shrinks towards its left third while the in scene grows from its right third.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"
#include "layers_scenes_transitions_nodes/CCTransitionEaseScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionShrinkGrow : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionShrinkGrow* create(float t, CCScene* scene);
    void onEnter() override;
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;
};

NS_CC_END

#endif
