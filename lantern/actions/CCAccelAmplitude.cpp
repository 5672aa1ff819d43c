/*
 * Gives the wrapped action an amplitude that rises in a straight line with progress; create, copy
 * and reverse reuse the amplitude wrapper's helpers, and only amplitudeAt is its own.
 */
#include "actions/CCAccelAmplitude.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCAccelAmplitude* CCAccelAmplitude::create(CCAction* pAction, float duration)
{
    return createAutoreleased(new CCAccelAmplitude(), [&](CCAccelAmplitude* p) { return p->initWithAction(pAction, duration); });
}

CCObject* CCAccelAmplitude::copyWithZone(CCZone* pZone)
{
    return copyWrapperAs<CCAccelAmplitude>(pZone);
}

CCActionInterval* CCAccelAmplitude::reverse()
{
    return reverseAs<CCAccelAmplitude>();
}

float CCAccelAmplitude::amplitudeAt(float time)
{
    // Progress is the amplitude as it stands: 0.25 of the way through gives a quarter of the full
    // amplitude.
    return time;
}

NS_CC_END
