#include "actions/CCActionInterval.h"

#include <algorithm>
#include <cfloat>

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
    m_elapsed = 0.0f;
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
    return m_elapsed >= m_fDuration;
}

void CCActionInterval::startWithTarget(CCNode* pTarget)
{
    CCFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

void CCActionInterval::step(float dt)
{
    if (m_bFirstTick)
    {
        m_bFirstTick = false;
        m_elapsed = 0.0f;
    }
    else
    {
        m_elapsed += dt;
    }
    update(std::max(0.0f, std::min(1.0f, m_elapsed / std::max(m_fDuration, FLT_EPSILON))));
}

CCActionInterval* CCActionInterval::reverse()
{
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
