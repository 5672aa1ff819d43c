#include "actions/CCRepeat.h"

#include <algorithm>

#include "actions/CCActionInstant.h"
#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/ccTimeCount.h"

NS_CC_BEGIN

namespace {

// The repetitions left to the update of the outermost repeat under way, which the repeats
// inside it draw on too. Main thread only, as every action.
unsigned int s_uBudgetDepth = 0;
unsigned int s_uBudget = 0;

// One repeat's update: the outermost one fills the budget.
class RepetitionBudget
{
public:
    RepetitionBudget()
    {
        if (s_uBudgetDepth++ == 0)
        {
            s_uBudget = CCRepeat::kMaxRepetitionsPerStep;
        }
    }
    ~RepetitionBudget() { --s_uBudgetDepth; }
    RepetitionBudget(const RepetitionBudget&) = delete;
    RepetitionBudget& operator=(const RepetitionBudget&) = delete;

    static void charge(unsigned int units)
    {
        if (s_uBudgetDepth > 0)
        {
            s_uBudget -= std::min(units, s_uBudget);
        }
    }

    bool take() { return take(1) == 1; }
    bool spent() const { return s_uBudget == 0; }
    // As many as are left, up to wanted.
    unsigned int take(unsigned int wanted)
    {
        const unsigned int taken = std::min(wanted, s_uBudget);
        s_uBudget -= taken;
        return taken;
    }
};

}

CCRepeat::CCRepeat()
    : m_uTimes(0)
    , m_uTotal(0)
    , m_uReached(0)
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

void CCRepeat::chargeWork(unsigned int units)
{
    RepetitionBudget::charge(units);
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
    m_uReached = 0;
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

void CCRepeat::endRepetition()
{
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
    m_uReached = 0;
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
    // one update jumps: up to the budget, and the rest at the next updates, even those whose
    // progress went back; the repeat is done at progress 1 and never before.
    m_uReached = std::max(m_uReached, repetitionsReached(dt));
    RepetitionBudget budget;
    if (m_bActionInstant)
    {
        // An instant action holds no repeat to draw on the budget and never owes work: its
        // share is taken at once.
        const unsigned int stepEnd = m_uTotal + budget.take(m_uReached - m_uTotal);
        while (m_uTotal < stepEnd)
        {
            m_pInnerAction->update(1.0f);
            endRepetition();
        }
        return;
    }
    while (m_uTotal < m_uReached && budget.take())
    {
        m_pInnerAction->update(1.0f);
        // Only a repeat that found the budget spent owes work: this repetition goes on at the
        // next update.
        if (budget.spent() && m_pInnerAction->owesWork())
        {
            return;
        }
        endRepetition();
    }
    if (m_uTotal < m_uReached)
    {
        return;
    }
    if (m_uTotal >= m_uTimes)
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

bool CCRepeat::owesWork()
{
    return m_uTotal < m_uReached || (m_uTotal < m_uTimes && m_pInnerAction->owesWork());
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
