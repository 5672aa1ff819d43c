/*
 * A timed action with nothing to do at each step. update ignores its time, and the reverse is a
 * fresh delay of the same length.
 */
#include "actions/CCDelayTime.h"

#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCDelayTime* CCDelayTime::create(float d)
{
    return createAutoreleased(new CCDelayTime(), [&](CCDelayTime* p) { return p->initWithDuration(d); });
}

CCObject* CCDelayTime::copyWithZone(CCZone* pZone)
{
    // The copy has no fields of its own to fill.
    return copyAs<CCDelayTime>(pZone, [](CCDelayTime*) {});
}

void CCDelayTime::update(float time)
{
    CC_UNUSED_PARAM(time);
}

CCActionInterval* CCDelayTime::reverse()
{
    return CCDelayTime::create(m_fDuration);
}

NS_CC_END
