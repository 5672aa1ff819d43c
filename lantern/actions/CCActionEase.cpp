/*
 * Implements the plain ease. It holds the inner action, gives it the ease's target at start, stops
 * it first at stop, and passes each progress on to it through update without changing it. Since
 * only update reaches the inner action, the ease's own interval clock sets the timing. owesWork is
 * asked of the inner action, so a repeat inside it keeps the ease from finishing.
 */
#include "actions/CCActionEase.h"

#include "platform/CCCommon.h"

NS_CC_BEGIN

CCActionEase::~CCActionEase()
{
    CC_SAFE_RELEASE(m_pInner);
}

CCActionEase* CCActionEase::create(CCActionInterval* pAction)
{
    return createEase<CCActionEase>(pAction);
}

bool CCActionEase::initWithAction(CCActionInterval* pAction)
{
    if (!pAction)
    {
        CCLog("CCActionEase: can not ease a null action");
        return false;
    }
    // The duration is copied once, so a later change to the inner action's duration does not reach
    // the ease.
    CCActionInterval::initWithDuration(pAction->getDuration());
    ccReplaceRetained(m_pInner, pAction);
    return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* pZone)
{
    return copyAs<CCActionEase>(pZone, [this](CCActionEase* pCopy) {
        // The copy's reference is autoreleased because initWithAction takes its own.
        pCopy->initWithAction(static_cast<CCActionInterval*>(m_pInner->copy()->autorelease()));
    });
}

void CCActionEase::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // m_pTarget is already set by the base start, so the inner action works on the same node.
    m_pInner->startWithTarget(m_pTarget);
}

void CCActionEase::stop()
{
    m_pInner->stop();
    CCActionInterval::stop();
}

void CCActionEase::update(float time)
{
    m_pInner->update(time);
}

bool CCActionEase::owesWork()
{
    return m_pInner->owesWork();
}

CCActionInterval* CCActionEase::reverseOfInner()
{
    CCActionInterval* pReversed = m_pInner->reverse();
    if (!pReversed)
    {
        // Logs only; the null goes back to the caller, and easeOfReverse then makes no ease.
        CCLog("CCActionEase: can not reverse an action that has no reverse");
    }
    return pReversed;
}

CCActionInterval* CCActionEase::reverse()
{
    return easeOfReverse<CCActionEase>();
}

NS_CC_END
