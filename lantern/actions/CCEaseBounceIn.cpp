/*
 * Feeds the inner action the bounce curve flipped in both time and height, 1 - bounceTime(1 - t).
 */
#include "actions/CCEaseBounceIn.h"

#include <cmath>

#include "actions/CCEaseBounceOut.h"

NS_CC_BEGIN

CCEaseBounceIn* CCEaseBounceIn::create(CCActionInterval* pAction)
{
    return createEase<CCEaseBounceIn>(pAction);
}

CCObject* CCEaseBounceIn::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseBounceIn>(pZone);
}

float CCEaseBounceIn::curve(float time)
{
    // t = 0.5 gives 1 - 0.766, about 0.234.
    return 1 - bounceTime(1 - time);
}

void CCEaseBounceIn::update(float time)
{
    m_pInner->update(curve(time));
}

CCActionInterval* CCEaseBounceIn::reverse()
{
    return easeOfReverse<CCEaseBounceOut>();
}

NS_CC_END
