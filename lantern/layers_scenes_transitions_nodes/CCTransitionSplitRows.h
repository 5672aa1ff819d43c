/*
 * Declares the row split, which keeps onEnter and easing from the column split and overrides only
 * create and action.
 */
#ifndef LANTERN_CCTRANSITIONSPLITROWS_H
#define LANTERN_CCTRANSITIONSPLITROWS_H

// As the column split, with three rows.

#include "layers_scenes_transitions_nodes/CCTransitionSplitCols.h"

NS_CC_BEGIN

class CC_DLL CCTransitionSplitRows : public CCTransitionSplitCols
{
public:
    static CCTransitionSplitRows* create(float t, CCScene* scene);
    CCActionInterval* action() override;
};

NS_CC_END

#endif
