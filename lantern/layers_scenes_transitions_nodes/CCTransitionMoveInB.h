#ifndef LANTERN_CCTRANSITIONMOVEINB_H
#define LANTERN_CCTRANSITIONMOVEINB_H

// The in scene moves in from the bottom over the out scene.

#include "layers_scenes_transitions_nodes/CCTransitionMoveInL.h"

NS_CC_BEGIN

class CC_DLL CCTransitionMoveInB : public CCTransitionMoveInL
{
public:
    static CCTransitionMoveInB* create(float t, CCScene* scene);
    void initScenes() override;
};

NS_CC_END

#endif
