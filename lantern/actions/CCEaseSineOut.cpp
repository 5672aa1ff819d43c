/*
 * Maps progress t to sin(t · kHalfPi) for the inner action, rising fast then levelling: t = 0.5
 * already gives about 0.707.
 */
#include "actions/CCEaseSineOut.h"

#include <cmath>

#include "actions/CCEaseSineIn.h"

NS_CC_BEGIN

namespace {

// π/2 as a float, as in the sine ease-in, so the two curves mirror each other.
const float kHalfPi = 1.5707964f;

}

CCEaseSineOut* CCEaseSineOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseSineOut>(pAction);
}

CCObject* CCEaseSineOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseSineOut>(pZone);
}

float CCEaseSineOut::curve(float time)
{
    return sinf(time * kHalfPi);
}

void CCEaseSineOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseSineOut::reverse()
{
    return easeOfReverse<CCEaseSineIn>();
}

NS_CC_END
