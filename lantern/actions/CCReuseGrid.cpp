#include "actions/CCReuseGrid.h"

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
        pGrid->setReuseGrid(pGrid->getReuseGrid() + m_nTimes);
    }
}

NS_CC_END
