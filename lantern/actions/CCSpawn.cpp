/*
 * Runs two finite-time actions at once on one target for the longer of their durations; lists fold
 * into nested pairs. init pads the shorter action with a CCDelayTime inside a CCSequence, so both
 * children follow the spawn's own progress. startWithTarget, update and stop forward to both
 * children, and owesWork is true while either owes work.
 */
#include "actions/CCSpawn.h"

#include <algorithm>

#include "actions/CCDelayTime.h"
#include "actions/CCSequence.h"
#include "actions/ccActionSupport.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCSpawn::CCSpawn()
    : m_pOne(nullptr)
    , m_pTwo(nullptr)
    , m_bAtEnd(false)
{
}

CCSpawn::~CCSpawn()
{
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    return createAutoreleased(new CCSpawn(), [&](CCSpawn* p) { return p->initWithTwoActions(pAction1, pAction2); });
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSpawn* pRet = createWithVariableList(pAction1, args);
    va_end(args);
    return pRet;
}

CCSpawn* CCSpawn::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return ccFoldActionPairs<CCSpawn>(ccActionsOfList(pAction1, args));
}

CCSpawn* CCSpawn::create(CCArray* arrayOfActions)
{
    return ccFoldActionArray<CCSpawn>(arrayOfActions, "CCSpawn::create");
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    if (!pAction1 || !pAction2)
    {
        CCLog("CCSpawn: can not run a null action");
        return false;
    }
    const float d1 = pAction1->getDuration();
    const float d2 = pAction2->getDuration();
    // For example, 2 s and 5 s give a 5 s spawn.
    CCActionInterval::initWithDuration(std::max(d1, d2));

    // The shorter action waits out the rest, so both see the spawn's own progress.
    CCFiniteTimeAction* pOne = pAction1;
    CCFiniteTimeAction* pTwo = pAction2;
    // For example, 2 s and 5 s pad the 2 s action with a 3 s delay, so it finishes at progress
    // 0.4. Equal durations are left unpadded.
    if (d1 > d2)
    {
        pTwo = CCSequence::createWithTwoActions(pAction2, CCDelayTime::create(d1 - d2));
    }
    else if (d1 < d2)
    {
        pOne = CCSequence::createWithTwoActions(pAction1, CCDelayTime::create(d2 - d1));
    }
    ccReplaceRetained(m_pOne, pOne);
    ccReplaceRetained(m_pTwo, pTwo);
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* pZone)
{
    return copyAs<CCSpawn>(pZone, [this](CCSpawn* pCopy) {
        // Copies include any padding, so init sees equal durations and adds no second delay.
        CCFiniteTimeAction* pOne = static_cast<CCFiniteTimeAction*>(m_pOne->copy()->autorelease());
        CCFiniteTimeAction* pTwo = static_cast<CCFiniteTimeAction*>(m_pTwo->copy()->autorelease());
        pCopy->initWithTwoActions(pOne, pTwo);
    });
}

void CCSpawn::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Cleared so that an end seen in an earlier run does not count as a repeat.
    m_bAtEnd = false;
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void CCSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    CCActionInterval::stop();
}

void CCSpawn::update(float time)
{
    // The end given again while one of them owes work is for that one: the other had its
    // end, and an instant action must not run again.
    const bool again = m_bAtEnd && time >= 1.0f && owesWork();
    // For example, the first update at 1 runs both children; a second update at 1, while one still
    // owes work, updates only that one.
    m_bAtEnd = time >= 1.0f;
    for (CCFiniteTimeAction* pAction : {m_pOne, m_pTwo})
    {
        if (!again || pAction->owesWork())
        {
            pAction->update(time);
        }
    }
}

bool CCSpawn::owesWork()
{
    return m_pOne->owesWork() || m_pTwo->owesWork();
}

CCActionInterval* CCSpawn::reverse()
{
    // A padded child reverses through CCSequence::reverse, which puts the reversed padding before
    // the reversed action.
    CCFiniteTimeAction* pOne = m_pOne->reverse();
    CCFiniteTimeAction* pTwo = m_pTwo->reverse();
    if (!pOne || !pTwo)
    {
        CCLog("CCSpawn: can not reverse an action that has no reverse");
        return nullptr;
    }
    return CCSpawn::createWithTwoActions(pOne, pTwo);
}

NS_CC_END
