/*
 * Scales a node by factors relative to its scale at start, reusing the scale-to fields.
 * initWithDuration stores the factors in the end-scale fields, and startWithTarget replaces the
 * base's deltas so update ends at start times factor.
 */
#include "actions/CCScaleBy.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCScaleBy* CCScaleBy::create(float duration, float s)
{
    return create(duration, s, s);
}

CCScaleBy* CCScaleBy::create(float duration, float sx, float sy)
{
    return createAutoreleased(new CCScaleBy(), [&](CCScaleBy* p) { return p->initWithDuration(duration, sx, sy); });
}

CCObject* CCScaleBy::copyWithZone(CCZone* pZone)
{
    return copyAs<CCScaleBy>(pZone, [this](CCScaleBy* pCopy) {
        pCopy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    });
}

void CCScaleBy::startWithTarget(CCNode* pTarget)
{
    // For example, start 2 and factor 1.5 give delta 3 - 2 = 1, so time 1 reaches 3.
    CCScaleTo::startWithTarget(pTarget);
    // The end scales hold the factors.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

CCActionInterval* CCScaleBy::reverse()
{
    // For example, factor 2 reverses to 0.5.
    return CCScaleBy::create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY);
}

NS_CC_END
