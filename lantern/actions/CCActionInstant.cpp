/*
 * Instant actions copy through the finite-time base so the tag carries over, report done after any
 * step, and reverse into a copy of themselves.
 */
#include "actions/CCActionInstant.h"

NS_CC_BEGIN

CCObject* CCActionInstant::copyWithZone(CCZone* pZone)
{
    CCActionInstant* pCopy = CCActionCopyTarget<CCActionInstant>(pZone);
    CCZone zone(pCopy);
    // The zone passes this same copy to the base, which fills in the tag.
    CCFiniteTimeAction::copyWithZone(&zone);
    return pCopy;
}

bool CCActionInstant::isDone()
{
    return true;
}

void CCActionInstant::step(float dt)
{
    CC_UNUSED_PARAM(dt);
    update(1.0f);
}

void CCActionInstant::update(float time)
{
    CC_UNUSED_PARAM(time);
}

CCFiniteTimeAction* CCActionInstant::reverse()
{
    // copy() leaves the caller one reference; autorelease turns that into the autoreleased result
    // reverse promises.
    return static_cast<CCFiniteTimeAction*>(copy()->autorelease());
}

NS_CC_END
