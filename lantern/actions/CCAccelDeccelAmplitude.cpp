/*
 * Gives the wrapped action a triangle-shaped amplitude over its progress; create, copy and reverse
 * reuse the amplitude wrapper's helpers, and only amplitudeAt differs from CCAccelAmplitude.
 */
#include "actions/CCAccelDeccelAmplitude.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCAccelDeccelAmplitude* CCAccelDeccelAmplitude::create(CCAction* pAction, float duration)
{
    return createAutoreleased(new CCAccelDeccelAmplitude(), [&](CCAccelDeccelAmplitude* p) { return p->initWithAction(pAction, duration); });
}

CCObject* CCAccelDeccelAmplitude::copyWithZone(CCZone* pZone)
{
    return copyWrapperAs<CCAccelDeccelAmplitude>(pZone);
}

CCActionInterval* CCAccelDeccelAmplitude::reverse()
{
    return reverseAs<CCAccelDeccelAmplitude>();
}

float CCAccelDeccelAmplitude::amplitudeAt(float time)
{
    // Doubled progress reaches 1 at half time, and past that it is mirrored: t = 0.75 gives 1.5,
    // then 1 - 0.5 = 0.5, and t = 1 gives 0.
    float f = time * 2;
    if (f > 1)
    {
        f = 1 - (f - 1);
    }
    return f;
}

NS_CC_END
