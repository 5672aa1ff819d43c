#include "actions/CCGridAction.h"

#include "actions/CCRepeat.h"
#include "actions/CCReverseTime.h"
#include "base_nodes/CCNode.h"
#include "effects/CCGridBase.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// A repeat runs its repetitions within a budget: a grid's work is one unit a point.
CCGridBase* chargedFor(CCGridBase* pGrid)
{
    CCRepeat::chargeWork(static_cast<unsigned int>(pGrid->getTexCoordinates().size() / 2));
    return pGrid;
}

}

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
    if (!pTarget)
    {
        return;
    }
    CCGridBase* pOldGrid = pTarget->getGrid();
    // A grid of another size or kind would be written out of its bounds.
    const bool fits = pOldGrid && pOldGrid->isActive() && isOfItsSize(pOldGrid) && isGridOfItsKind(pOldGrid);
    if (pOldGrid && pOldGrid->getReuseGrid() > 0)
    {
        // One that does not fit stays as it is, and this effect changes nothing.
        if (fits)
        {
            chargedFor(pOldGrid)->reuse();
            m_bDrawsOnGrid = true;
        }
        return;
    }
    // Each run of a repeated effect would otherwise make a texture of the window's size.
    if (fits && pOldGrid->m_uID == m_uGridID && chargedFor(pOldGrid)->restart())
    {
        m_bDrawsOnGrid = true;
        return;
    }
    CCGridBase* pNewGrid = getGrid();
    if (!pNewGrid)
    {
        return;
    }
    if (pOldGrid && pOldGrid->isActive())
    {
        pOldGrid->setActive(false);
    }
    pTarget->setGrid(chargedFor(pNewGrid));
    pNewGrid->setActive(true);
    m_uGridID = pNewGrid->m_uID;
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

bool CCGridAction::isGridOfItsKind(CCGridBase*) const
{
    return false;
}

bool CCGridAction::isOfItsSize(CCGridBase* pGrid) const
{
    const CCSize& size = pGrid->getGridSize();
    return size.width == m_sGridSize.width && size.height == m_sGridSize.height;
}

CCGridBase* CCGridAction::drawableGrid()
{
    if (!m_bDrawsOnGrid || !m_pTarget)
    {
        return nullptr;
    }
    CCGridBase* pGrid = m_pTarget->getGrid();
    if (!pGrid || !isOfItsSize(pGrid))
    {
        return nullptr;
    }
    return chargedFor(pGrid);
}

NS_CC_END
