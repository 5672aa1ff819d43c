/*
 * Interval action whose start percentage is read from the progress timer in startWithTarget, so
 * update interpolates from wherever the timer stood to the stored end value.
 */
#include "actions/CCProgressTo.h"

#include "misc_nodes/CCProgressTimer.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCProgressTo* CCProgressTo::create(float duration, float fPercent)
{
    return createAutoreleased(new CCProgressTo(),
                              [&](CCProgressTo* p) { return p->initWithDuration(duration, fPercent); });
}

bool CCProgressTo::initWithDuration(float duration, float fPercent)
{
    CCActionInterval::initWithDuration(duration);
    m_fTo = fPercent;
    return true;
}

CCObject* CCProgressTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCProgressTo>(pZone, [this](CCProgressTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_fTo); });
}

void CCProgressTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCProgressTimer* timer = dynamic_cast<CCProgressTimer*>(pTarget))
    {
        m_fFrom = timer->getPercentage();
        // A timer reading exactly 100 starts from 0, so running to 100 again sweeps the whole
        // range instead of standing still.
        if (m_fFrom == 100)
        {
            m_fFrom = 0;
        }
    }
}

void CCProgressTo::update(float time)
{
    if (CCProgressTimer* timer = dynamic_cast<CCProgressTimer*>(m_pTarget))
    {
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
    }
}

NS_CC_END
