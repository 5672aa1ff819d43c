/*
 * Runs two exponential halves on doubled time and hands the result to the inner action's update;
 * reverse keeps this ease because the curve is point-symmetric about (0.5, 0.5).
 */
#include "actions/CCEaseExponentialInOut.h"

#include <cmath>

NS_CC_BEGIN

CCEaseExponentialInOut* CCEaseExponentialInOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseExponentialInOut>(pAction);
}

CCObject* CCEaseExponentialInOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseExponentialInOut>(pZone);
}

float CCEaseExponentialInOut::curve(float time)
{
    time *= 2;
    if (time < 1)
    {
        return 0.5f * exp2f(10 * (time - 1));
    }
    // t = 0.5 makes time 1, giving 0.5 · (2 − 1) = 0.5, the value the first half approaches.
    return 0.5f * (2 - exp2f(-10 * (time - 1)));
}

void CCEaseExponentialInOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseExponentialInOut::reverse()
{
    return easeOfReverse<CCEaseExponentialInOut>();
}

NS_CC_END
