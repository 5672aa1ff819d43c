/*
 * Wraps another action and gives it an amplitude that falls in a straight line from 1 at the start
 * to 0 at the end. The copy and the reverse are built as the same wrapper type.
 */
#include "actions/CCDeccelAmplitude.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCDeccelAmplitude* CCDeccelAmplitude::create(CCAction* pAction, float duration)
{
    return createAutoreleased(new CCDeccelAmplitude(), [&](CCDeccelAmplitude* p) { return p->initWithAction(pAction, duration); });
}

CCObject* CCDeccelAmplitude::copyWithZone(CCZone* pZone)
{
    return copyWrapperAs<CCDeccelAmplitude>(pZone);
}

CCActionInterval* CCDeccelAmplitude::reverse()
{
    return reverseAs<CCDeccelAmplitude>();
}

float CCDeccelAmplitude::amplitudeAt(float time)
{
    // At time 0.25 the amplitude is 0.75.
    return 1 - time;
}

NS_CC_END
