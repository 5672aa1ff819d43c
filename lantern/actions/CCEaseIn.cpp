/*
 * Raises progress to the rate before passing it to the inner action; with rate 2, t = 0.5 becomes
 * 0.25.
 */
#include "actions/CCEaseIn.h"

#include <cmath>

NS_CC_BEGIN

CCEaseIn* CCEaseIn::create(CCActionInterval* pAction, float fRate)
{
    return createEase<CCEaseIn>(pAction, fRate);
}

CCObject* CCEaseIn::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseIn>(pZone, m_fRate);
}

float CCEaseIn::curve(float time)
{
    return powf(time, m_fRate);
}

void CCEaseIn::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseIn::reverse()
{
    // Rate 2 reverses to rate 0.5, a square-root curve.
    return easeOfReverse<CCEaseIn>(1 / m_fRate);
}

NS_CC_END
