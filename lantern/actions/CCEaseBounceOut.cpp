/*
 * Feeds the inner action bounceTime(t) unchanged, so the landings come at the end.
 */
#include "actions/CCEaseBounceOut.h"

#include <cmath>

#include "actions/CCEaseBounceIn.h"

NS_CC_BEGIN

CCEaseBounceOut* CCEaseBounceOut::create(CCActionInterval* pAction)
{
    return createEase<CCEaseBounceOut>(pAction);
}

CCObject* CCEaseBounceOut::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseBounceOut>(pZone);
}

float CCEaseBounceOut::curve(float time)
{
    // t = 0.5 falls in the second arc and gives about 0.766.
    return bounceTime(time);
}

void CCEaseBounceOut::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseBounceOut::reverse()
{
    return easeOfReverse<CCEaseBounceIn>();
}

NS_CC_END
