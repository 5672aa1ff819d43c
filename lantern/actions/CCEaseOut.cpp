/*
 * Raises progress to 1 / rate for the inner action; with rate 2, t = 0.25 becomes 0.5.
 */
#include "actions/CCEaseOut.h"

#include <cmath>

NS_CC_BEGIN

CCEaseOut* CCEaseOut::create(CCActionInterval* pAction, float fRate)
{
    return createEase<CCEaseOut>(pAction, fRate);
}

CCObject* CCEaseOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseOut>(pZone, m_fRate);
}

float CCEaseOut::curve(float time)
{
    return powf(time, 1 / m_fRate);
}

void CCEaseOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseOut::reverse()
{
    // Rate 2 reverses to rate 0.5, whose curve is powf(t, 2).
    return easeOfReverse<CCEaseOut>(1 / m_fRate);
}

NS_CC_END
