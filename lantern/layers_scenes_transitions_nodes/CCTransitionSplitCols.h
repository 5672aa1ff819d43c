#ifndef LANTERN_CCTRANSITIONSPLITCOLS_H
#define LANTERN_CCTRANSITIONSPLITCOLS_H

// Both scenes, drawn through one tiled grid, split into three columns that slide apart, and
// come back together showing the in scene; its subclass splits rows.

#include "layers_scenes_transitions_nodes/CCTransitionScene.h"
#include "layers_scenes_transitions_nodes/CCTransitionEaseScene.h"

NS_CC_BEGIN

class CC_DLL CCTransitionSplitCols : public CCTransitionScene, public CCTransitionEaseScene
{
public:
    static CCTransitionSplitCols* create(float t, CCScene* scene);
    void onEnter() override;

    virtual CCActionInterval* action();
    CCActionInterval* easeActionWithAction(CCActionInterval* action) override;
};

NS_CC_END

#endif
