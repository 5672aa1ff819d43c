/*
 * Holds the four-arc bounce curve that the bounce eases share. Its reverse wraps the inner reverse
 * in another plain bounce.
 */
#include "actions/CCEaseBounce.h"

NS_CC_BEGIN

CCEaseBounce* CCEaseBounce::create(CCActionInterval* pAction)
{
    return createEase<CCEaseBounce>(pAction);
}

float CCEaseBounce::bounceTime(float time)
{
    // The bounds are compared in double precision, the arithmetic is float.
    if (time < 1 / 2.75)
    {
        // 7.5625 is 2.75 squared, so this arc reaches 1 at t = 1 / 2.75.
        return 7.5625f * time * time;
    }
    if (time < 2 / 2.75)
    {
        time -= 1.5f / 2.75f;
        // Each later arc is the same parabola centred on its low point, here 0.75 at 1.5 / 2.75. t
        // = 0.5 gives about 0.766.
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5 / 2.75)
    {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

CCObject* CCEaseBounce::copyWithZone(CCZone* pZone)
{
    return copyEaseAs<CCEaseBounce>(pZone);
}

CCActionInterval* CCEaseBounce::reverse()
{
    return easeOfReverse<CCEaseBounce>();
}

NS_CC_END
