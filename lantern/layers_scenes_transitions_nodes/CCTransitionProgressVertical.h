#ifndef LANTERN_CCTRANSITIONPROGRESSVERTICAL_H
#define LANTERN_CCTRANSITIONPROGRESSVERTICAL_H

// The out scene's snapshot shrinks towards the bottom edge.

#include "layers_scenes_transitions_nodes/CCTransitionProgress.h"

NS_CC_BEGIN

class CC_DLL CCTransitionProgressVertical : public CCTransitionProgress
{
public:
    static CCTransitionProgressVertical* create(float t, CCScene* scene);

    CCProgressTimer* progressTimerNodeWithRenderTexture(CCRenderTexture* texture) override;
};

NS_CC_END

#endif
