/*
 * Wraps a finite-time action and drives it on a separately held node rather than on the target it
 * is run on. initWithTarget takes the inner action's duration and holds both the forced target and
 * the action. The destructor releases both.
 */
#include "actions/CCTargetedAction.h"

#include "base_nodes/CCNode.h"
#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCTargetedAction::CCTargetedAction()
    : m_pForcedTarget(nullptr)
    , m_pAction(nullptr)
{
}

CCTargetedAction::~CCTargetedAction()
{
    CC_SAFE_RELEASE(m_pForcedTarget);
    CC_SAFE_RELEASE(m_pAction);
}

CCTargetedAction* CCTargetedAction::create(CCNode* pTarget, CCFiniteTimeAction* pAction)
{
    return createAutoreleased(new CCTargetedAction(),
                              [&](CCTargetedAction* p) { return p->initWithTarget(pTarget, pAction); });
}

bool CCTargetedAction::initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction)
{
    if (!pTarget || !pAction)
    {
        CCLog("CCTargetedAction: needs a target and an action");
        return false;
    }
    // The wrapper lasts exactly as long as the inner action, so their progress values match one to
    // one.
    CCActionInterval::initWithDuration(pAction->getDuration());
    setForcedTarget(pTarget);
    ccReplaceRetained(m_pAction, pAction);
    return true;
}

CCObject* CCTargetedAction::copyWithZone(CCZone* pZone)
{
    return copyAs<CCTargetedAction>(pZone, [this](CCTargetedAction* pCopy) {
        // The inner action is copied so the copy drives its own instance, while the forced target
        // is shared.
        pCopy->initWithTarget(m_pForcedTarget, static_cast<CCFiniteTimeAction*>(m_pAction->copy()->autorelease()));
    });
}

void CCTargetedAction::startWithTarget(CCNode* pTarget)
{
    // The wrapper starts on its own target first; the inner action is then started on the forced
    // node, and pTarget is never passed to it.
    CCActionInterval::startWithTarget(pTarget);
    m_pAction->startWithTarget(m_pForcedTarget);
}

void CCTargetedAction::stop()
{
    // update and owesWork also pass straight through, so the inner action decides when the work is
    // done.
    m_pAction->stop();
}

void CCTargetedAction::update(float time)
{
    m_pAction->update(time);
}

bool CCTargetedAction::owesWork()
{
    return m_pAction->owesWork();
}

void CCTargetedAction::setForcedTarget(CCNode* pForcedTarget)
{
    ccReplaceRetained(m_pForcedTarget, pForcedTarget);
}

NS_CC_END
