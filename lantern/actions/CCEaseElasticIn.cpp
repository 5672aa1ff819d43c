/*
 * Feeds the inner action a sine wave of the period whose size grows as 2^(10 (t - 1)). The target
 * swings close to 0 early on and reaches 1 at the end.
 */
#include "actions/CCEaseElasticIn.h"

#include <cmath>

#include "actions/CCEaseElasticOut.h"

NS_CC_BEGIN

namespace {

const float kPi = 3.1415927f;

}

CCEaseElasticIn* CCEaseElasticIn::create(CCActionInterval* pAction, float fPeriod)
{
    return createEase<CCEaseElasticIn>(pAction, fPeriod);
}

CCObject* CCEaseElasticIn::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseElasticIn>(pZone, m_fPeriod);
}

float CCEaseElasticIn::curve(float time)
{
    if (time == 0 || time == 1)
    {
        // At t = 0 the formula gives about 2^-10 times a sine, not 0, so both ends are pinned
        // exactly.
        return time;
    }
    const float period = periodOrDefault();
    // With period 0.3, t = 0.9 gives 0.5 * sin(7π/6) = -0.25.
    return exp2f(10 * (time - 1)) * sinf(((time - 1) + period * -0.25f) * -kPi * 2 / period);
}

void CCEaseElasticIn::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseElasticIn::reverse()
{
    return easeOfReverse<CCEaseElasticOut>(m_fPeriod);
}

NS_CC_END
