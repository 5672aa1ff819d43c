/*
 * Runs two finite-time actions back to back on one target; lists and arrays fold into nested pairs
 * through ccFoldActionPairs and ccFoldActionArray. The duration is the sum of both.
 * startWithTarget turns the first action's share into m_split. update picks a half by comparing
 * progress with m_split, rescales progress into that half's own 0 to 1 range and starts a half on
 * entry. It records that half in m_last so stop and owesWork reach it.
 */
#include "actions/CCSequence.h"

#include <algorithm>
#include <cfloat>

#include "actions/ccActionSupport.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/ccTimeCount.h"

NS_CC_BEGIN

CCSequence::CCSequence()
    : m_pActions{nullptr, nullptr}
    , m_split(0.0f)
    , m_last(-1)
{
}

CCSequence::~CCSequence()
{
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    return createAutoreleased(new CCSequence(),
                              [&](CCSequence* p) { return p->initWithTwoActions(pActionOne, pActionTwo); });
}

CCSequence* CCSequence::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    CCSequence* pRet = createWithVariableList(pAction1, args);
    va_end(args);
    return pRet;
}

CCSequence* CCSequence::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    return ccFoldActionPairs<CCSequence>(ccActionsOfList(pAction1, args));
}

CCSequence* CCSequence::create(CCArray* arrayOfActions)
{
    return ccFoldActionArray<CCSequence>(arrayOfActions, "CCSequence::create");
}

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    if (!pActionOne || !pActionTwo)
    {
        CCLog("CCSequence: can not run a null action");
        return false;
    }
    CCActionInterval::initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    ccReplaceRetained(m_pActions[0], pActionOne);
    ccReplaceRetained(m_pActions[1], pActionTwo);
    return true;
}

CCObject* CCSequence::copyWithZone(CCZone* pZone)
{
    return copyAs<CCSequence>(pZone, [this](CCSequence* pCopy) {
        // Each child is copied, so the two sequences never drive the same child action.
        CCFiniteTimeAction* pOne = static_cast<CCFiniteTimeAction*>(m_pActions[0]->copy()->autorelease());
        CCFiniteTimeAction* pTwo = static_cast<CCFiniteTimeAction*>(m_pActions[1]->copy()->autorelease());
        pCopy->initWithTwoActions(pOne, pTwo);
    });
}

void CCSequence::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // setDuration may have made the sequence's own duration 0.
    m_split = m_pActions[0]->getDuration() / std::max(m_fDuration, FLT_EPSILON);
    // For example, children of 1 s and 3 s give a split of 0.25. Resetting m_last makes a restart
    // begin in the first half, with nothing to stop yet.
    m_last = -1;
}

void CCSequence::stop()
{
    // Only a half that has been started is stopped.
    if (m_last != -1)
    {
        m_pActions[m_last]->stop();
    }
    CCActionInterval::stop();
}

void CCSequence::update(float t)
{
    // In double, and a rounding short of the split is the second action's start: a float
    // share that rounds up to 1 would end the first action twice, once here and once at the
    // switch.
    const double progress = t;
    int found = 0;
    double new_t = 0.0;
    if (!ccTimeReached(progress, m_split))
    {
        // For example, split 0.25 and t 0.1 give 0.4; a zero split gives 1.
        new_t = m_split != 0.0f ? progress / m_split : 1.0;
        if (m_last == 1)
        {
            // Running backwards out of the second action.
            m_pActions[1]->update(0.0f);
            m_pActions[1]->stop();
        }
    }
    else
    {
        found = 1;
        // For example, split 0.25 and t 0.625 give 0.5. The max keeps the result from going below
        // 0 when ccTimeReached accepts a value just under the split.
        new_t = m_split == 1.0f ? 1.0 : std::max(0.0, (progress - m_split) / (1.0 - m_split));
        if (m_last == -1)
        {
            // The first action was skipped: it still runs once, completely.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_last = 0;
        }
        // Returning leaves m_last at 0, so every later update past the split calls finishFirst
        // again until it succeeds.
        if (m_last == 0 && !finishFirst())
        {
            return;
        }
    }

    // An instant action updated once is done: it must not fire again in its half.
    if (found == m_last && m_pActions[found]->isDone())
    {
        return;
    }
    if (found != m_last)
    {
        // A half is started on its first entry, also after a jump straight past the split, where
        // finishFirst has already stopped the first half.
        m_pActions[found]->startWithTarget(m_pTarget);
    }
    m_pActions[found]->update(static_cast<float>(new_t));
    m_last = found;
}

bool CCSequence::finishFirst()
{
    m_pActions[0]->update(1.0f);
    if (m_pActions[0]->owesWork())
    {
        return false;
    }
    m_pActions[0]->stop();
    return true;
}

bool CCSequence::owesWork()
{
    // Before any update nothing owes work; after that only the half updated last is asked.
    return m_last != -1 && m_pActions[m_last]->owesWork();
}

CCActionInterval* CCSequence::reverse()
{
    // The reversed sequence runs the reversed second action first, then the reversed first.
    CCFiniteTimeAction* pTwo = m_pActions[1]->reverse();
    CCFiniteTimeAction* pOne = m_pActions[0]->reverse();
    if (!pOne || !pTwo)
    {
        CCLog("CCSequence: can not reverse an action that has no reverse");
        return nullptr;
    }
    return CCSequence::createWithTwoActions(pTwo, pOne);
}

NS_CC_END
