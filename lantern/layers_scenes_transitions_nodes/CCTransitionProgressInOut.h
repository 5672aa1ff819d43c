#ifndef LANTERN_CCTRANSITIONPROGRESSINOUT_H
#define LANTERN_CCTRANSITIONPROGRESSINOUT_H

// The in scene's snapshot grows from the centre over the out scene.

#include "layers_scenes_transitions_nodes/CCTransitionProgress.h"

NS_CC_BEGIN

class CC_DLL CCTransitionProgressInOut : public CCTransitionProgress
{
public:
    static CCTransitionProgressInOut* create(float t, CCScene* scene);

    CCProgressTimer* progressTimerNodeWithRenderTexture(CCRenderTexture* texture) override;
    // The out scene stays on top until the hand-over; the timer covers it.
    void sceneOrder() override;
    // The in scene is photographed and fills from 0 to 100.
    void setupTransition() override;
};

NS_CC_END

#endif
