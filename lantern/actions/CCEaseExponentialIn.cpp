/*
 * Maps progress t to 2^(10(t − 1)) − 0.001 and passes that to the inner action's update; t = 0.5
 * gives 0.03125 − 0.001 = 0.03025.
 */
#include "actions/CCEaseExponentialIn.h"

#include <cmath>

#include "actions/CCEaseExponentialOut.h"

NS_CC_BEGIN

CCEaseExponentialIn* CCEaseExponentialIn::create(CCActionInterval* pAction)
{
    return createEase<CCEaseExponentialIn>(pAction);
}

CCObject* CCEaseExponentialIn::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseExponentialIn>(pZone);
}

float CCEaseExponentialIn::curve(float time)
{
    // Pins the start at exactly 0; the formula would give 2^-10 − 0.001, just under 0.
    if (time == 0)
    {
        return 0;
    }
    return exp2f(10 * (time - 1)) - 0.001f;
}

void CCEaseExponentialIn::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseExponentialIn::reverse()
{
    return easeOfReverse<CCEaseExponentialOut>();
}

NS_CC_END
