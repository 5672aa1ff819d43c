/*
 * Move-to action: it follows CCMoveBy's path, with the delta replaced at each start by the end
 * position minus the target's current position.
 */
#include "actions/CCMoveTo.h"

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position)
{
    return createAutoreleased(new CCMoveTo(), [&](CCMoveTo* p) { return p->initWithDuration(duration, position); });
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position)
{
    CCActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

CCObject* CCMoveTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCMoveTo>(pZone, [this](CCMoveTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_endPosition); });
}

void CCMoveTo::startWithTarget(CCNode* pTarget)
{
    // The base start runs first, so the positions are recorded before the delta is set. For
    // example, end (50, 50) from (20, 0) gives delta (30, 50).
    CCMoveBy::startWithTarget(pTarget);
    if (pTarget)
    {
        m_positionDelta = ccpSub(m_endPosition, pTarget->getPosition());
    }
}

NS_CC_END
