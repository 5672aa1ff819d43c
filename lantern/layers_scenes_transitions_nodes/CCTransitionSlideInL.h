#ifndef LANTERN_CCTRANSITIONSLIDEINL_H
#define LANTERN_CCTRANSITIONSLIDEINL_H

// Both scenes slide to the right, the in scene arriving from the left edge; its R, T and B
// subclasses slide the other ways.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"
#include "layers_scenes_transitions_nodes/CCTransitionEaseScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionSlideInL : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionSlideInL* create(float t, CCScene* scene);
    void onEnter() override;
    // The out scene is drawn on top: the in scene slides in from under it.
    void sceneOrder() override;

    // Where the in scene starts.
    virtual void initScenes();
    // Called once per scene: each runs a move of its own.
    virtual CCActionInterval* action();
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;

protected:
    // Scenes overlap by half a point, so no seam of the clear colour shows between them.
    static constexpr float kSlideOverlap = 0.5f;
};

NS_CC_END

#endif
