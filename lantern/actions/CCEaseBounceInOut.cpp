/*
 * Feeds the inner action a bounce ease-in over the first half and a bounce ease-out over the
 * second. Each is squeezed into half the time and half the height.
 */
#include "actions/CCEaseBounceInOut.h"

#include <cmath>

NS_CC_BEGIN

CCEaseBounceInOut* CCEaseBounceInOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseBounceInOut>(pAction);
}

CCObject* CCEaseBounceInOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseBounceInOut>(pZone);
}

float CCEaseBounceInOut::curve(float time)
{
    if (time < 0.5f)
    {
        // t = 0.25 gives (1 - bounceTime(0.5)) * 0.5, about 0.117. At t = 0.5 both halves give
        // 0.5.
        return (1 - bounceTime(1 - time * 2)) * 0.5f;
    }
    return bounceTime(time * 2 - 1) * 0.5f + 0.5f;
}

void CCEaseBounceInOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseBounceInOut::reverse()
{
    return easeOfReverse<CCEaseBounceInOut>();
}

NS_CC_END
