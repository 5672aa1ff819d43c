/*
 * Maps progress t to 1 − cos(t · kHalfPi) for the inner action: 0 at t = 0, about 0.293 at t =
 * 0.5, and close to 1 at t = 1.
 */
#include "actions/CCEaseSineIn.h"

#include <cmath>

#include "actions/CCEaseSineOut.h"

NS_CC_BEGIN

namespace {

// π/2 as a float.
const float kHalfPi = 1.5707964f;

}

CCEaseSineIn* CCEaseSineIn::create(CCActionInterval* pAction)
{
    return createEase<CCEaseSineIn>(pAction);
}

CCObject* CCEaseSineIn::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseSineIn>(pZone);
}

float CCEaseSineIn::curve(float time)
{
    return 1 - cosf(time * kHalfPi);
}

void CCEaseSineIn::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseSineIn::reverse()
{
    return easeOfReverse<CCEaseSineOut>();
}

NS_CC_END
