#ifndef LANTERN_CCTRANSITIONMOVEINL_H
#define LANTERN_CCTRANSITIONMOVEINL_H

// The in scene moves in from the left over the out scene; its R, T and B subclasses start it
// on the right, top and bottom.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"
#include "layers_scenes_transitions_nodes/CCTransitionEaseScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionMoveInL : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionMoveInL* create(float t, CCScene* scene);
    void onEnter() override;

    // Where the in scene starts.
    virtual void initScenes();
    virtual CCActionInterval* action();
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;
};

NS_CC_END

#endif
