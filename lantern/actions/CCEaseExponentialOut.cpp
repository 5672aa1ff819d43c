/*
 * Maps progress t to 1 − 2^(-10t) for the inner action; t = 0 gives 0 and t = 0.5 already gives
 * 0.96875, so most of the motion comes early.
 */
#include "actions/CCEaseExponentialOut.h"

#include <cmath>

#include "actions/CCEaseExponentialIn.h"

NS_CC_BEGIN

CCEaseExponentialOut* CCEaseExponentialOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseExponentialOut>(pAction);
}

CCObject* CCEaseExponentialOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseExponentialOut>(pZone);
}

float CCEaseExponentialOut::curve(float time)
{
    // Pins the end at exactly 1; the formula would stop at 1 − 2^-10 = 0.9990234375.
    if (time == 1)
    {
        return 1;
    }
    return 1 - exp2f(-10 * time);
}

void CCEaseExponentialOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseExponentialOut::reverse()
{
    return easeOfReverse<CCEaseExponentialIn>();
}

NS_CC_END
