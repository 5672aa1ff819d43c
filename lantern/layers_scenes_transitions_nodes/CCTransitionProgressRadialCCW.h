#ifndef LANTERN_CCTRANSITIONPROGRESSRADIALCCW_H
#define LANTERN_CCTRANSITIONPROGRESSRADIALCCW_H

// The out scene's snapshot is swept away counter-clockwise from the top.

#include "layers_scenes_transitions_nodes/CCTransitionProgress.h"

NS_CC_BEGIN

class CC_DLL CCTransitionProgressRadialCCW : public CCTransitionProgress
{
public:
    static CCTransitionProgressRadialCCW* create(float t, CCScene* scene);

    CCProgressTimer* progressTimerNodeWithRenderTexture(CCRenderTexture* texture) override;
};

NS_CC_END

#endif
