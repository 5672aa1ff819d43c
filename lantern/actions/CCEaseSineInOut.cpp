/*
 * Maps progress t to (1 − cos(t · kPi)) / 2 for the inner action: 0 at t = 0, about 0.146 at 0.25,
 * 0.5 at 0.5 and 1 at 1.
 */
#include "actions/CCEaseSineInOut.h"

#include <cmath>

NS_CC_BEGIN

namespace {

// π as a float.
const float kPi = 3.1415927f;

}

CCEaseSineInOut* CCEaseSineInOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseSineInOut>(pAction);
}

CCObject* CCEaseSineInOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseSineInOut>(pZone);
}

float CCEaseSineInOut::curve(float time)
{
    return -0.5f * (cosf(time * kPi) - 1);
}

void CCEaseSineInOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseSineInOut::reverse()
{
    return easeOfReverse<CCEaseSineInOut>();
}

NS_CC_END
