/*
 * Overrides only the timer, so unlike CCTransitionProgressInOut it keeps the base choice of scene,
 * percentages and draw order.
 */
#ifndef LANTERN_CCTRANSITIONPROGRESSOUTIN_H
#define LANTERN_CCTRANSITIONPROGRESSOUTIN_H

// The out scene's snapshot shrinks to the centre.

#include "layers_scenes_transitions_nodes/CCTransitionProgress.h"

NS_CC_BEGIN

class CC_DLL CCTransitionProgressOutIn : public CCTransitionProgress
{
public:
    static CCTransitionProgressOutIn* create(float t, CCScene* scene);

    CCProgressTimer* progressTimerNodeWithRenderTexture(CCRenderTexture* texture) override;
};

NS_CC_END

#endif
