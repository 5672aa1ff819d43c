#include "actions/CCRepeat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "actions/CCActionInstant.h"
#include "platform/CCCommon.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

CCRepeat::CCRepeat()
    : m_uTimes(0)
    , m_uTotal(0)
    , m_fNextDt(0.0f)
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

float CCRepeat::repetitionSlice()
{
    // setDuration may have made the repeat's own duration 0.
    return m_pInnerAction->getDuration() / std::max(m_fDuration, FLT_EPSILON);
}

unsigned int CCRepeat::repetitionsPassed(float t)
{
    const double slice = repetitionSlice();
    if (t >= 1.0f || slice <= 0.0)
    {
        return m_uTimes;
    }
    // Rounded, so that a deadline a little off by float sums still ends its repetition.
    const double passed = std::floor(t / slice + 0.5);
    return passed >= m_uTimes ? m_uTimes : static_cast<unsigned int>(passed);
}

void CCRepeat::startWithTarget(CCNode* pTarget)
{
    m_uTotal = 0;
    m_fNextDt = repetitionSlice();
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
    if (dt < m_fNextDt)
    {
        m_pInnerAction->update(fmodf(dt * m_uTimes, 1.0f));
        return;
    }

    // The deadline is a float sum that stops growing once one slice is below its precision;
    // the repetitions that have really passed bound the catch-up, so it never spins on.
    const float slice = repetitionSlice();
    const unsigned int passed = repetitionsPassed(dt);
    while (dt > m_fNextDt && m_uTotal < passed)
    {
        m_pInnerAction->update(1.0f);
        ++m_uTotal;
        m_pInnerAction->stop();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_fNextDt += slice;
    }
    if (dt >= 1.0f && m_uTotal < m_uTimes)
    {
        ++m_uTotal;
    }
    if (m_bActionInstant)
    {
        return;
    }
    if (m_uTotal == m_uTimes)
    {
        m_pInnerAction->update(1.0f);
        m_pInnerAction->stop();
    }
    else
    {
        m_pInnerAction->update(dt - (m_fNextDt - slice));
    }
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
