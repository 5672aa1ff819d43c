/*
 * Declares only a create function and a timer override. The snapshot of the out scene and its run
 * from 100 to 0 are inherited unchanged.
 */
#ifndef LANTERN_CCTRANSITIONPROGRESSHORIZONTAL_H
#define LANTERN_CCTRANSITIONPROGRESSHORIZONTAL_H

// The out scene's snapshot shrinks towards the right edge.

#include "layers_scenes_transitions_nodes/CCTransitionProgress.h"

NS_CC_BEGIN

class CC_DLL CCTransitionProgressHorizontal : public CCTransitionProgress
{
public:
    static CCTransitionProgressHorizontal* create(float t, CCScene* scene);

    CCProgressTimer* progressTimerNodeWithRenderTexture(CCRenderTexture* texture) override;
};

NS_CC_END

#endif
