/*
 * Instant action whose whole effect lies in startWithTarget: it adds its signed count to the reuse
 * count of the target's grid, and does nothing when the target or its grid is missing or the grid
 * is inactive.
 */
#include "actions/CCReuseGrid.h"

#include <algorithm>
#include <climits>

#include "base_nodes/CCNode.h"
#include "effects/CCGridBase.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCReuseGrid* CCReuseGrid::create(int times)
{
    return createAutoreleased(new CCReuseGrid(), [&](CCReuseGrid* p) { return p->initWithTimes(times); });
}

bool CCReuseGrid::initWithTimes(int times)
{
    m_nTimes = times;
    return true;
}

CCObject* CCReuseGrid::copyWithZone(CCZone* pZone)
{
    return copyAs<CCReuseGrid>(pZone, [this](CCReuseGrid* pCopy) { pCopy->initWithTimes(m_nTimes); });
}

void CCReuseGrid::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    CCGridBase* pGrid = pTarget ? pTarget->getGrid() : nullptr;
    if (pGrid && pGrid->isActive())
    {
        // Scripts choose the times: the sum saturates instead of overflowing.
        const long long sum = static_cast<long long>(pGrid->getReuseGrid()) + m_nTimes;
        // The sum is clamped in long long, so INT_MAX plus 5 stays INT_MAX, and negative times can
        // lower the count no further than INT_MIN.
        pGrid->setReuseGrid(static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, sum))));
    }
}

NS_CC_END
