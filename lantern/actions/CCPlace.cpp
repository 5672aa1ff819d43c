/*
 * Instant action that copies one stored point into its target's position on update, whatever
 * progress it gets; create and copies both store the point through initWithPosition, which never
 * fails.
 */
#include "actions/CCPlace.h"

#include "base_nodes/CCNode.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCPlace* CCPlace::create(const CCPoint& pos)
{
    return createAutoreleased(new CCPlace(), [&](CCPlace* p) { return p->initWithPosition(pos); });
}

bool CCPlace::initWithPosition(const CCPoint& pos)
{
    m_tPosition = pos;
    return true;
}

CCObject* CCPlace::copyWithZone(CCZone* pZone)
{
    return copyAs<CCPlace>(pZone, [this](CCPlace* pCopy) { pCopy->initWithPosition(m_tPosition); });
}

void CCPlace::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (m_pTarget)
    {
        m_pTarget->setPosition(m_tPosition);
    }
}

NS_CC_END
