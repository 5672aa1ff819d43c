/*
 * Each step adds the frame time to a double elapsed counter and turns it into a progress clamped
 * to 0..1. isDone needs the time to be up and no owed work, so an inner repeat that still owes
 * work keeps the action alive past its duration. startWithTarget resets the clock, and a copy is
 * set up again with the same duration so it starts fresh.
 */
#include "actions/CCActionInterval.h"

#include <algorithm>
#include <cfloat>

#include "support/ccTimeCount.h"

NS_CC_BEGIN

CCActionInterval* CCActionInterval::create(float d)
{
    CCActionInterval* pAction = new CCActionInterval();
    pAction->initWithDuration(d);
    pAction->autorelease();
    return pAction;
}

bool CCActionInterval::initWithDuration(float d)
{
    m_fDuration = d == 0.0f ? FLT_EPSILON : d;
    m_elapsed = 0.0;
    m_bFirstTick = true;
    return true;
}

CCObject* CCActionInterval::copyWithZone(CCZone* pZone)
{
    CCActionInterval* pCopy = CCActionCopyTarget<CCActionInterval>(pZone);
    CCZone zone(pCopy);
    CCFiniteTimeAction::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration);
    return pCopy;
}

bool CCActionInterval::isDone()
{
    // Time alone is not enough: a repeat still owing work holds the action open.
    return timeIsUp() && !owesWork();
}

bool CCActionInterval::timeIsUp() const
{
    // A rounding short counts: a progress that rounds to 1 a step before the end would
    // otherwise show the end twice.
    return ccTimeReached(m_elapsed, m_fDuration);
}

void CCActionInterval::startWithTarget(CCNode* pTarget)
{
    CCFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0.0;
    m_bFirstTick = true;
}

void CCActionInterval::step(float dt)
{
    if (m_bFirstTick)
    {
        m_bFirstTick = false;
        m_elapsed = 0.0;
        // Progress 0 comes first, so the target shows its start state before any time counts.
        update(0.0f);
        return;
    }
    m_elapsed += dt;
    // Once time is up, progress is exactly 1 even when elapsed is a hair short; before that, 0.5 s
    // of a 2 s action gives 0.25. The max keeps a duration set to 0 through setDuration from
    // dividing by zero.
    const double progress = timeIsUp() ? 1.0 : m_elapsed / std::max(m_fDuration, FLT_EPSILON);
    // The clamp keeps a negative dt from pushing progress out of 0..1.
    update(static_cast<float>(std::max(0.0, std::min(1.0, progress))));
}

CCActionInterval* CCActionInterval::reverse()
{
    // No general reverse here; subclasses that can run backwards provide one.
    return nullptr;
}

void CCActionInterval::setAmplitudeRate(float amp)
{
    CC_UNUSED_PARAM(amp);
}

float CCActionInterval::getAmplitudeRate()
{
    return 0.0f;
}

NS_CC_END
