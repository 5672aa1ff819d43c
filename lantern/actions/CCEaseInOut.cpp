/*
 * Applies the rate curve to each half of doubled time, mirroring the second; with rate 2, t = 0.25
 * gives 0.125 and t = 0.75 gives 0.875.
 */
#include "actions/CCEaseInOut.h"

#include <cmath>

NS_CC_BEGIN

CCEaseInOut* CCEaseInOut::create(CCActionInterval* pAction, float fRate)
{
    return createEase<CCEaseInOut>(pAction, fRate);
}

CCObject* CCEaseInOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseInOut>(pZone, m_fRate);
}

float CCEaseInOut::curve(float time)
{
    time *= 2;
    if (time < 1)
    {
        return 0.5f * powf(time, m_fRate);
    }
    return -0.5f * powf(2 - time, m_fRate) + 1;
}

void CCEaseInOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseInOut::reverse()
{
    // The curve is symmetric about its midpoint, so the rate is kept.
    return easeOfReverse<CCEaseInOut>(m_fRate);
}

NS_CC_END
