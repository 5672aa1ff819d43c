#ifndef LANTERN_CCTRANSITIONROTOZOOM_H
#define LANTERN_CCTRANSITIONROTOZOOM_H

// The out scene spins twice while shrinking to a point, then the in scene spins back up.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionRotoZoom : public CCTransitionScene
{
public:
    static CCTransitionRotoZoom* create(float t, CCScene* scene);
    void onEnter() override;
};

NS_CC_END

#endif
