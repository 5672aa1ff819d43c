/*
 * Feeds the inner action an elastic ease-in over the first half and an elastic ease-out over the
 * second, both worked in u = 2t - 1. The ends are pinned to exactly 0 and 1.
 */
#include "actions/CCEaseElasticInOut.h"

#include <cmath>

NS_CC_BEGIN

namespace {

const float kPi = 3.1415927f;
// The default 0.3 times 1.5, as a float: 0.45000002.
const float kDefaultInOutPeriod = 0.3f * 1.5f;

}

CCEaseElasticInOut* CCEaseElasticInOut::create(CCActionInterval* pAction, float fPeriod)
{
    return createEase<CCEaseElasticInOut>(pAction, fPeriod);
}

CCObject* CCEaseElasticInOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseElasticInOut>(pZone, m_fPeriod);
}

float CCEaseElasticInOut::curve(float time)
{
    if (time == 0 || time == 1)
    {
        return time;
    }
    if (m_fPeriod == 0)
    {
        // The replacement is stored in the field, so later updates, copies and the reverse all
        // carry 0.45.
        m_fPeriod = kDefaultInOutPeriod;
    }
    const float u = time * 2 - 1;
    const float angle = 2 * ((u - m_fPeriod * 0.25f) * kPi) / m_fPeriod;
    if (u < 0)
    {
        // With period 0.3, t = 0.25 gives u = -0.5 and -0.5 * 2^-5 * sin(π/6), about -0.0078.
        return -0.5f * exp2f(10 * u) * sinf(angle);
    }
    // At u = 0 both branches give 0.5, so the two halves meet.
    return exp2f(-10 * u) * sinf(angle) * 0.5f + 1;
}

void CCEaseElasticInOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseElasticInOut::reverse()
{
    return easeOfReverse<CCEaseElasticInOut>(m_fPeriod);
}

NS_CC_END
