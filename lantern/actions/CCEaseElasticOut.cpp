/*
 * Feeds the inner action 1 plus a sine wave of the period that shrinks as 2^(-10 t). The target
 * overshoots past 1 early and settles at 1.
 */
#include "actions/CCEaseElasticOut.h"

#include <cmath>

#include "actions/CCEaseElasticIn.h"

NS_CC_BEGIN

namespace {

const float kPi = 3.1415927f;

}

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* pAction, float fPeriod)
{
    return createEase<CCEaseElasticOut>(pAction, fPeriod);
}

CCObject* CCEaseElasticOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseElasticOut>(pZone, m_fPeriod);
}

float CCEaseElasticOut::curve(float time)
{
    if (time == 0 || time == 1)
    {
        // At t = 1 the formula leaves about 2^-10 times a sine above or below 1, so both ends are
        // pinned exactly.
        return time;
    }
    const float period = periodOrDefault();
    // With period 0.3, t = 0.1 gives 0.5 * sin(π/6) + 1 = 1.25.
    return exp2f(-10 * time) * sinf(2 * ((time + period * -0.25f) * kPi) / period) + 1;
}

void CCEaseElasticOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseElasticOut::reverse()
{
    return easeOfReverse<CCEaseElasticIn>(m_fPeriod);
}

NS_CC_END
