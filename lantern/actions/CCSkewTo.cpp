/*
 * Animates a node's X and Y skew toward stored end angles. init records the ends. startWithTarget
 * samples the current skews through ccWithinTurn and derives the deltas through ccShortTurn, and
 * update applies start plus delta times progress. The skew-by subclass replaces the deltas and
 * ends after this start has run.
 */
#include "actions/CCSkewTo.h"

#include "actions/ccActionSupport.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCSkewTo::CCSkewTo()
    : m_fSkewX(0.0f)
    , m_fSkewY(0.0f)
    , m_fStartSkewX(0.0f)
    , m_fStartSkewY(0.0f)
    , m_fEndSkewX(0.0f)
    , m_fEndSkewY(0.0f)
    , m_fDeltaX(0.0f)
    , m_fDeltaY(0.0f)
{
}

CCSkewTo* CCSkewTo::create(float t, float sx, float sy)
{
    return createAutoreleased(new CCSkewTo(), [&](CCSkewTo* p) { return p->initWithDuration(t, sx, sy); });
}

bool CCSkewTo::initWithDuration(float t, float sx, float sy)
{
    CCActionInterval::initWithDuration(t);
    m_fEndSkewX = sx;
    m_fEndSkewY = sy;
    return true;
}

CCObject* CCSkewTo::copyWithZone(CCZone* pZone)
{
    return copyAs<CCSkewTo>(pZone, [this](CCSkewTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY); });
}

void CCSkewTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget)
    {
        // Without a target, starts and deltas keep their earlier values.
        return;
    }
    // Kept as written: x comes within half a turn, y within a whole one.
    m_fStartSkewX = ccWithinTurn(pTarget->getSkewX(), 180.0f);
    m_fDeltaX = ccShortTurn(m_fEndSkewX - m_fStartSkewX);
    m_fStartSkewY = ccWithinTurn(pTarget->getSkewY(), 360.0f);
    m_fDeltaY = ccShortTurn(m_fEndSkewY - m_fStartSkewY);
}

void CCSkewTo::update(float time)
{
    if (m_pTarget)
    {
        // For example, start 10, delta 30 and time 0.5 give 25.
        m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * time);
        m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * time);
    }
}

NS_CC_END
