#ifndef LANTERN_CCTRANSITIONMOVEINT_H
#define LANTERN_CCTRANSITIONMOVEINT_H

// The in scene moves in from the top over the out scene.

#include "layers_scenes_transitions_nodes/CCTransitionMoveInL.h"

NS_CC_BEGIN

class CC_DLL CCTransitionMoveInT : public CCTransitionMoveInL
{
public:
    static CCTransitionMoveInT* create(float t, CCScene* scene);
    void initScenes() override;
};

NS_CC_END

#endif
