#ifndef LANTERN_CCTRANSITIONFADEUP_H
#define LANTERN_CCTRANSITIONFADEUP_H

// The out scene's tiles fade out from the bottom upwards.

#include "layers_scenes_transitions_nodes/CCTransitionFadeTR.h"

NS_CC_BEGIN

class CC_DLL CCTransitionFadeUp : public CCTransitionFadeTR
{
public:
    static CCTransitionFadeUp* create(float t, CCScene* scene);
    CCActionInterval* actionWithSize(const CCSize& size) override;
};

NS_CC_END

#endif
