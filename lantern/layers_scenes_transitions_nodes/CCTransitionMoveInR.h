#ifndef LANTERN_CCTRANSITIONMOVEINR_H
#define LANTERN_CCTRANSITIONMOVEINR_H

// The in scene moves in from the right over the out scene.

#include "layers_scenes_transitions_nodes/CCTransitionMoveInL.h"

NS_CC_BEGIN

class CC_DLL CCTransitionMoveInR : public CCTransitionMoveInL
{
public:
    static CCTransitionMoveInR* create(float t, CCScene* scene);
    void initScenes() override;
};

NS_CC_END

#endif
