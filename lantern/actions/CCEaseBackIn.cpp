/*
 * Feeds the inner action t * t * (2.70158 t - 1.70158), which gives 0 at t = 0 and 1 at t = 1.
 */
#include "actions/CCEaseBackIn.h"

#include <cmath>

#include "actions/CCEaseBackOut.h"

NS_CC_BEGIN

namespace {

// Equal to kOvershoot + 1.
const float kOvershootPlusOne = 2.70158f;
// How far the back curves overshoot.
const float kOvershoot = 1.70158f;

}

CCEaseBackIn* CCEaseBackIn::create(CCActionInterval* pAction)
{
    return createEase<CCEaseBackIn>(pAction);
}

CCObject* CCEaseBackIn::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseBackIn>(pZone);
}

float CCEaseBackIn::curve(float time)
{
    // The curve dips to about -0.1 near t = 0.42. At t = 0.5 it gives 0.25 * (1.35079 - 1.70158),
    // about -0.088.
    return time * time * (time * kOvershootPlusOne - kOvershoot);
}

void CCEaseBackIn::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseBackIn::reverse()
{
    return easeOfReverse<CCEaseBackOut>();
}

NS_CC_END
