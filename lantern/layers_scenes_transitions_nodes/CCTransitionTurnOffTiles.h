#ifndef LANTERN_CCTRANSITIONTURNOFFTILES_H
#define LANTERN_CCTRANSITIONTURNOFFTILES_H

// The out scene's tiles switch off in a fixed random order, uncovering the in scene.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"
#include "layers_scenes_transitions_nodes/CCTransitionEaseScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionTurnOffTiles : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionTurnOffTiles* create(float t, CCScene* scene);
    void onEnter() override;
    // The out scene is drawn on top.
    void sceneOrder() override;
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;
};

NS_CC_END

#endif
