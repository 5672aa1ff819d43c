#include "actions/CCRepeat.h"

#include <algorithm>

#include "actions/CCActionInstant.h"
#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/ccTimeCount.h"

NS_CC_BEGIN

namespace {

// The repetitions one step runs at the most: a count a script gives (up to 4,294,967,295
// of an instant action, due all at once) would hold the frame for minutes. The rest run
// in the steps that follow, and the repeat is done only when all have run.
const unsigned int kMaxRepetitionsPerStep = 100000;

}

CCRepeat::CCRepeat()
    : m_uTimes(0)
    , m_uTotal(0)
    , m_bActionInstant(false)
    , m_pInnerAction(nullptr)
{
}

CCRepeat::~CCRepeat()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeat* CCRepeat::create(CCFiniteTimeAction* pAction, unsigned int times)
{
    return createAutoreleased(new CCRepeat(), [&](CCRepeat* p) { return p->initWithAction(pAction, times); });
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times)
{
    if (!pAction)
    {
        CCLog("CCRepeat: can not run a null action");
        return false;
    }
    CCActionInterval::initWithDuration(pAction->getDuration() * times);
    ccReplaceRetained(m_pInnerAction, pAction);
    m_uTimes = times;
    m_bActionInstant = dynamic_cast<CCActionInstant*>(pAction) != nullptr;
    m_uTotal = 0;
    return true;
}

CCObject* CCRepeat::copyWithZone(CCZone* pZone)
{
    return copyAs<CCRepeat>(pZone, [this](CCRepeat* pCopy) {
        CCFiniteTimeAction* pInner = static_cast<CCFiniteTimeAction*>(m_pInnerAction->copy()->autorelease());
        pCopy->initWithAction(pInner, m_uTimes);
    });
}

unsigned int CCRepeat::repetitionsReached(float t)
{
    if (m_bActionInstant)
    {
        // An instant action has no time of its own: every run is due once progress moves.
        return t > 0.0f ? m_uTimes : 0;
    }
    if (t >= 1.0f)
    {
        return m_uTimes;
    }
    return ccWholePeriods(static_cast<double>(t) * m_uTimes, 1.0, m_uTimes);
}

void CCRepeat::finishRepetition()
{
    m_pInnerAction->update(1.0f);
    m_pInnerAction->stop();
    ++m_uTotal;
    if (m_uTotal < m_uTimes)
    {
        m_pInnerAction->startWithTarget(m_pTarget);
    }
}

void CCRepeat::startWithTarget(CCNode* pTarget)
{
    m_uTotal = 0;
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeat::stop()
{
    m_pInnerAction->stop();
    CCActionInterval::stop();
}

void CCRepeat::update(float dt)
{
    // Each repetition that progress has passed runs to its end exactly once, however far
    // one step jumps (up to the step's share; one behind resumes on the next step); the
    // repeat is done at progress 1 and never before.
    const unsigned int reached = repetitionsReached(dt);
    const unsigned int stepEnd = m_uTotal + std::min(reached - std::min(reached, m_uTotal), kMaxRepetitionsPerStep);
    while (m_uTotal < stepEnd)
    {
        finishRepetition();
    }
    if (m_bActionInstant || m_uTotal >= m_uTimes || m_uTotal < reached)
    {
        return;
    }
    // A rounding short of the repetition just counted as ended is its start; further below 0
    // is an ease taking progress back behind the running repetition.
    const double scaled = static_cast<double>(dt) * m_uTimes;
    double within = scaled - m_uTotal;
    if (within < 0.0 && within >= -ccTimeSlackFor(scaled))
    {
        within = 0.0;
    }
    m_pInnerAction->update(static_cast<float>(std::min(within, 1.0)));
}

bool CCRepeat::isDone()
{
    return m_uTotal == m_uTimes;
}

CCActionInterval* CCRepeat::reverse()
{
    CCFiniteTimeAction* pReversed = m_pInnerAction->reverse();
    if (!pReversed)
    {
        CCLog("CCRepeat: can not reverse an action that has no reverse");
        return nullptr;
    }
    return CCRepeat::create(pReversed, m_uTimes);
}

NS_CC_END
