#include "actions/CCGridAction.h"

#include "actions/CCReverseTime.h"
#include "base_nodes/CCNode.h"
#include "effects/CCGridBase.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCGridAction* CCGridAction::create(float duration, const CCSize& gridSize)
{
    return createAutoreleased(new CCGridAction(),
                              [&](CCGridAction* p) { return p->initWithDuration(duration, gridSize); });
}

bool CCGridAction::initWithDuration(float duration, const CCSize& gridSize)
{
    if (!CCGridBase::isValidGridSize(gridSize, false) || !CCActionInterval::initWithDuration(duration))
    {
        return false;
    }
    m_sGridSize = gridSize;
    return true;
}

CCObject* CCGridAction::copyWithZone(CCZone* pZone)
{
    return copyAs<CCGridAction>(pZone,
                                [this](CCGridAction* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

void CCGridAction::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_bDrawsOnGrid = false;
    CCGridBase* pNewGrid = getGrid();
    if (!pNewGrid || !pTarget)
    {
        return;
    }
    CCGridBase* pOldGrid = pTarget->getGrid();
    if (pOldGrid && pOldGrid->getReuseGrid() > 0)
    {
        // A grid of another size or kind would be written out of its bounds: it stays as it
        // is, and this effect changes nothing.
        if (pOldGrid->isActive() && pOldGrid->getGridSize().width == m_sGridSize.width &&
            pOldGrid->getGridSize().height == m_sGridSize.height && pOldGrid->isTiled() == pNewGrid->isTiled())
        {
            pOldGrid->reuse();
            m_bDrawsOnGrid = true;
        }
        return;
    }
    if (pOldGrid && pOldGrid->isActive())
    {
        pOldGrid->setActive(false);
    }
    pTarget->setGrid(pNewGrid);
    pNewGrid->setActive(true);
    m_bDrawsOnGrid = true;
}

CCActionInterval* CCGridAction::reverse()
{
    return CCReverseTime::create(this);
}

CCGridBase* CCGridAction::getGrid()
{
    return nullptr;
}

CCGridBase* CCGridAction::drawableGrid()
{
    if (!m_bDrawsOnGrid || !m_pTarget)
    {
        return nullptr;
    }
    CCGridBase* pGrid = m_pTarget->getGrid();
    if (!pGrid || pGrid->getGridSize().width != m_sGridSize.width ||
        pGrid->getGridSize().height != m_sGridSize.height)
    {
        return nullptr;
    }
    return pGrid;
}

NS_CC_END
