/*
 * Interval action that sets a progress timer's percentage by linear interpolation between two
 * stored values; reverse builds a fresh action with the ends swapped and the same duration.
 */
#include "actions/CCProgressFromTo.h"

#include "misc_nodes/CCProgressTimer.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCProgressFromTo* CCProgressFromTo::create(float duration, float fFromPercentage, float fToPercentage)
{
    return createAutoreleased(new CCProgressFromTo(), [&](CCProgressFromTo* p) {
        return p->initWithDuration(duration, fFromPercentage, fToPercentage);
    });
}

bool CCProgressFromTo::initWithDuration(float duration, float fFromPercentage, float fToPercentage)
{
    CCActionInterval::initWithDuration(duration);
    m_fFrom = fFromPercentage;
    m_fTo = fToPercentage;
    return true;
}

CCObject* CCProgressFromTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCProgressFromTo>(
        pZone, [this](CCProgressFromTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_fFrom, m_fTo); });
}

CCActionInterval* CCProgressFromTo::reverse()
{
    return create(m_fDuration, m_fTo, m_fFrom);
}

void CCProgressFromTo::update(float time)
{
    if (CCProgressTimer* timer = dynamic_cast<CCProgressTimer*>(m_pTarget))
    {
        // From 20 to 100 at time 0.25 the percentage is 20 + 80 × 0.25 = 40; the cast is repeated
        // on every update.
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
    }
}

NS_CC_END
