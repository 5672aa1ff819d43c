#ifndef LANTERN_CCTRANSITIONFADEBL_H
#define LANTERN_CCTRANSITIONFADEBL_H

// The out scene's tiles fade out from the top right to the bottom left.

#include "layers_scenes_transitions_nodes/CCTransitionFadeTR.h"

NS_CC_BEGIN

class CC_DLL CCTransitionFadeBL : public CCTransitionFadeTR
{
public:
    static CCTransitionFadeBL* create(float t, CCScene* scene);
    CCActionInterval* actionWithSize(const CCSize& size) override;
};

NS_CC_END

#endif
