/*
 * Skews a node by fixed amounts relative to its skew at start, reusing the skew-to fields. init
 * keeps the amounts in m_fSkewX and m_fSkewY. startWithTarget then overwrites the base's deltas
 * with those amounts, so update adds them unchanged, with no short-way adjustment.
 */
#include "actions/CCSkewBy.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCSkewBy* CCSkewBy::create(float t, float deltaSkewX, float deltaSkewY)
{
    return createAutoreleased(new CCSkewBy(),
                              [&](CCSkewBy* p) { return p->initWithDuration(t, deltaSkewX, deltaSkewY); });
}

bool CCSkewBy::initWithDuration(float t, float deltaSkewX, float deltaSkewY)
{
    CCSkewTo::initWithDuration(t, deltaSkewX, deltaSkewY);
    m_fSkewX = deltaSkewX;
    m_fSkewY = deltaSkewY;
    return true;
}

CCObject* CCSkewBy::copyWithZone(CCZone* pZone)
{
    return copyAs<CCSkewBy>(pZone, [this](CCSkewBy* pCopy) { pCopy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY); });
}

void CCSkewBy::startWithTarget(CCNode* pTarget)
{
    CCSkewTo::startWithTarget(pTarget);
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    // Ends are kept consistent with the amounts: start 5 plus amount 10 ends at 15.
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

CCActionInterval* CCSkewBy::reverse()
{
    // Negated amounts undo the skew: (10, -5) reverses to (-10, 5).
    return CCSkewBy::create(m_fDuration, -m_fSkewX, -m_fSkewY);
}

NS_CC_END
