/*
 * Feeds the inner action a back curve in two halves over doubled time. The first half goes from 0
 * to 0.5 with a dip below 0, and the second from 0.5 to 1 with an overshoot past 1.
 */
#include "actions/CCEaseBackInOut.h"

#include <cmath>

NS_CC_BEGIN

namespace {

// Equal to kInOutOvershoot + 1.
const float kInOutOvershootPlusOne = 3.5949094f;
// The overshoot times 1.525, as a float.
const float kInOutOvershoot = 2.5949094f;

}

CCEaseBackInOut* CCEaseBackInOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseBackInOut>(pAction);
}

CCObject* CCEaseBackInOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseBackInOut>(pZone);
}

float CCEaseBackInOut::curve(float time)
{
    time = time * 2;
    if (time < 1)
    {
        // t = 0.25 doubles to 0.5, giving 0.25 * (1.79745 - 2.59491) * 0.5, about -0.1, near the
        // lowest point.
        return time * time * (time * kInOutOvershootPlusOne - kInOutOvershoot) * 0.5f;
    }
    time = time - 2;
    // Shifted into -1 to 0. At t = 0.5 both halves give 0.5, so the two halves meet.
    return time * time * (time * kInOutOvershootPlusOne + kInOutOvershoot) * 0.5f + 1;
}

void CCEaseBackInOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseBackInOut::reverse()
{
    return easeOfReverse<CCEaseBackInOut>();
}

NS_CC_END
