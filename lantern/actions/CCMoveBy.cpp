/*
 * Offset movement. startWithTarget records the target's position as both the start and the
 * previous position. Each update passes the share of the delta reached at that time to
 * ccMoveAdditively, together with those two positions.
 */
#include "actions/CCMoveBy.h"

#include "actions/ccActionSupport.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& deltaPosition)
{
    return createAutoreleased(new CCMoveBy(), [&](CCMoveBy* p) { return p->initWithDuration(duration, deltaPosition); });
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition)
{
    CCActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

CCObject* CCMoveBy::copyWithZone(CCZone* pZone)
{
    return copyAs<CCMoveBy>(pZone, [this](CCMoveBy* pCopy) { pCopy->initWithDuration(m_fDuration, m_positionDelta); });
}

void CCMoveBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget)
    {
        m_previousPosition = m_startPosition = pTarget->getPosition();
    }
}

void CCMoveBy::update(float time)
{
    if (m_pTarget)
    {
        // The offset grows linearly: delta (100, 0) at time 0.5 gives (50, 0).
        ccMoveAdditively(m_pTarget, m_startPosition, m_previousPosition, ccpMult(m_positionDelta, time));
    }
}

CCActionInterval* CCMoveBy::reverse()
{
    // For a move-to action, this is the delta its last start computed.
    return CCMoveBy::create(m_fDuration, ccp(-m_positionDelta.x, -m_positionDelta.y));
}

NS_CC_END
