#ifndef LANTERN_CCTRANSITIONFADEDOWN_H
#define LANTERN_CCTRANSITIONFADEDOWN_H

// The out scene's tiles fade out from the top downwards.

#include "layers_scenes_transitions_nodes/CCTransitionFadeTR.h"

NS_CC_BEGIN

class CC_DLL CCTransitionFadeDown : public CCTransitionFadeTR
{
public:
    static CCTransitionFadeDown* create(float t, CCScene* scene);
    CCActionInterval* actionWithSize(const CCSize& size) override;
};

NS_CC_END

#endif
