/*
 * Feeds the inner action the mirror of the back ease-in, 1 - backIn(1 - t). The curve rises past 1
 * and then settles at 1.
 */
#include "actions/CCEaseBackOut.h"

#include <cmath>

#include "actions/CCEaseBackIn.h"

NS_CC_BEGIN

namespace {

// Equal to kOvershoot + 1.
const float kOvershootPlusOne = 2.70158f;
// How far the back curves overshoot.
const float kOvershoot = 1.70158f;

}

CCEaseBackOut* CCEaseBackOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseBackOut>(pAction);
}

CCObject* CCEaseBackOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseBackOut>(pZone);
}

float CCEaseBackOut::curve(float time)
{
    time = time - 1;
    // The curve peaks at about 1.1 near t = 0.58. t = 0 gives 0 and t = 1 gives 1.
    return time * time * (time * kOvershootPlusOne + kOvershoot) + 1;
}

void CCEaseBackOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseBackOut::reverse()
{
    return easeOfReverse<CCEaseBackIn>();
}

NS_CC_END
