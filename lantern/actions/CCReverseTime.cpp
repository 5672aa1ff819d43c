/*
 * Wraps a finite-time action, takes its duration, and forwards start, stop and owed work to it,
 * while update hands it mirrored progress. Its reverse unwraps the action: a copy of the inner
 * action, or a double wrap for an instant one.
 */
#include "actions/CCReverseTime.h"

#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCReverseTime::CCReverseTime()
    : m_pOther(nullptr)
{
}

CCReverseTime::~CCReverseTime()
{
    CC_SAFE_RELEASE(m_pOther);
}

CCReverseTime* CCReverseTime::create(CCFiniteTimeAction* pAction)
{
    return createAutoreleased(new CCReverseTime(), [&](CCReverseTime* p) { return p->initWithAction(pAction); });
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* pAction)
{
    if (!pAction)
    {
        CCLog("CCReverseTime: can not run a null action");
        return false;
    }
    CCActionInterval::initWithDuration(pAction->getDuration());
    ccReplaceRetained(m_pOther, pAction);
    return true;
}

CCObject* CCReverseTime::copyWithZone(CCZone* pZone)
{
    return copyAs<CCReverseTime>(pZone, [this](CCReverseTime* pCopy) {
        pCopy->initWithAction(static_cast<CCFiniteTimeAction*>(m_pOther->copy()->autorelease()));
    });
}

void CCReverseTime::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pOther->startWithTarget(pTarget);
}

void CCReverseTime::stop()
{
    m_pOther->stop();
    CCActionInterval::stop();
}

void CCReverseTime::update(float time)
{
    // Progress 0.3 of the wrapper drives the inner action at 0.7, so it begins in its end state
    // and finishes in its start state.
    m_pOther->update(1.0f - time);
}

bool CCReverseTime::owesWork()
{
    return m_pOther->owesWork();
}

CCActionInterval* CCReverseTime::reverse()
{
    CCFiniteTimeAction* pCopy = static_cast<CCFiniteTimeAction*>(m_pOther->copy()->autorelease());
    // An instant action is no interval: reversed twice, it runs forward as one.
    CCActionInterval* pInterval = dynamic_cast<CCActionInterval*>(pCopy);
    // Wrapping an instant action twice gives an interval whose inner action sees 1 - (1 - t) = t,
    // the forward progress.
    return pInterval ? pInterval : CCReverseTime::create(CCReverseTime::create(pCopy));
}

NS_CC_END
