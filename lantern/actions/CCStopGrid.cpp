/*
 * An instant action that deactivates its target's grid when started. It has no state of its own,
 * so a copy needs no init.
 */
#include "actions/CCStopGrid.h"

#include "base_nodes/CCNode.h"
#include "effects/CCGridBase.h"

NS_CC_BEGIN

CCStopGrid* CCStopGrid::create()
{
    CCStopGrid* pAction = new CCStopGrid();
    pAction->autorelease();
    return pAction;
}

CCObject* CCStopGrid::copyWithZone(CCZone* pZone)
{
    return copyAs<CCStopGrid>(pZone, [](CCStopGrid*) {});
}

void CCStopGrid::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    // A null target, or a node without a grid, is skipped.
    CCGridBase* pGrid = pTarget ? pTarget->getGrid() : nullptr;
    if (pGrid && pGrid->isActive())
    {
        pGrid->setActive(false);
    }
}

NS_CC_END
