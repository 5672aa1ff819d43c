/*
 * Wraps an interval action and drives it through step rather than update: each frame steps the
 * inner action, and once that action reports done, restarts it on the same target and feeds it the
 * overshoot. isDone always returns false, so the wrapper ends only when stopped from outside.
 */
#include "actions/CCRepeatForever.h"

#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCRepeatForever::CCRepeatForever()
    : m_pInnerAction(nullptr)
{
}

CCRepeatForever::~CCRepeatForever()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction)
{
    return createAutoreleased(new CCRepeatForever(), [&](CCRepeatForever* p) { return p->initWithAction(pAction); });
}

bool CCRepeatForever::initWithAction(CCActionInterval* pAction)
{
    if (!pAction)
    {
        CCLog("CCRepeatForever: can not run a null action");
        return false;
    }
    ccReplaceRetained(m_pInnerAction, pAction);
    return true;
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone)
{
    // Each copy gets its own copy of the inner action, so two copies never share inner progress.
    CCRepeatForever* pCopy = CCActionCopyTarget<CCRepeatForever>(pZone);
    CCZone zone(pCopy);
    CCAction::copyWithZone(&zone);
    pCopy->initWithAction(static_cast<CCActionInterval*>(m_pInnerAction->copy()->autorelease()));
    return pCopy;
}

void CCRepeatForever::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeatForever::step(float dt)
{
    m_pInnerAction->step(dt);
    if (!m_pInnerAction->isDone())
    {
        return;
    }
    // At most one restart a frame; the next pass shows 0, then the carried progress.
    const float diff = m_pInnerAction->getOvershoot();
    m_pInnerAction->startWithTarget(m_pTarget);
    m_pInnerAction->step(0.0f);
    m_pInnerAction->step(diff);
}

bool CCRepeatForever::isDone()
{
    return false;
}

CCActionInterval* CCRepeatForever::reverse()
{
    CCActionInterval* pReversed = m_pInnerAction->reverse();
    if (!pReversed)
    {
        CCLog("CCRepeatForever: can not reverse an action that has no reverse");
        return nullptr;
    }
    return CCRepeatForever::create(pReversed);
}

NS_CC_END
