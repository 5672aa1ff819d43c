#ifndef LANTERN_CCTRANSITIONFADETR_H
#define LANTERN_CCTRANSITIONFADETR_H

// The out scene's tiles fade out from the bottom left to the top right, uncovering the in
// scene; its subclasses fade the other ways.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"
#include "layers_scenes_transitions_nodes/CCTransitionEaseScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionFadeTR : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionFadeTR* create(float t, CCScene* scene);
    void onEnter() override;
    // The out scene is drawn on top.
    void sceneOrder() override;

    virtual CCActionInterval* actionWithSize(const CCSize& size);
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;
};

NS_CC_END

#endif
