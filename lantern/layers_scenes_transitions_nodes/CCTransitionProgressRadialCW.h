#ifndef LANTERN_CCTRANSITIONPROGRESSRADIALCW_H
#define LANTERN_CCTRANSITIONPROGRESSRADIALCW_H

// The out scene's snapshot is swept away clockwise from the top.

#include "layers_scenes_transitions_nodes/CCTransitionProgress.h"

NS_CC_BEGIN

class CC_DLL CCTransitionProgressRadialCW : public CCTransitionProgress
{
public:
    static CCTransitionProgressRadialCW* create(float t, CCScene* scene);

    CCProgressTimer* progressTimerNodeWithRenderTexture(CCRenderTexture* texture) override;
};

NS_CC_END

#endif
