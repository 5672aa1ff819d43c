/*
 * Drives an inner action and scales its amplitude. Init takes the inner action, and start starts
 * it on the wrapper's own target. Each update sets the amplitude rate first and then steps the
 * inner action with the same progress.
 */
#include "actions/CCAmplitudeWrapper.h"

#include <cmath>

#include "platform/CCCommon.h"

NS_CC_BEGIN

CCAmplitudeWrapper::~CCAmplitudeWrapper()
{
    CC_SAFE_RELEASE(m_pOther);
}

bool CCAmplitudeWrapper::initWithAction(CCAction* pAction, float duration)
{
    if (!pAction)
    {
        CCLog("CCAmplitudeWrapper: no action to wrap");
        return false;
    }
    if (!CCActionInterval::initWithDuration(duration))
    {
        return false;
    }
    m_fRate = 1.0f;
    // The wrapper holds the inner action from here on, and the destructor releases it.
    ccReplaceRetained(m_pOther, pAction);
    return true;
}

void CCAmplitudeWrapper::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pOther->startWithTarget(pTarget);
}

void CCAmplitudeWrapper::update(float time)
{
    if (CCActionInterval* pInterval = dynamic_cast<CCActionInterval*>(m_pOther))
    {
        // Example: a curve value of 0.5 at rate 2 gives an amplitude rate of 0.25. An inner action
        // that is not an interval action is stepped without a rate.
        pInterval->setAmplitudeRate(powf(amplitudeAt(time), m_fRate));
    }
    m_pOther->update(time);
}

bool CCAmplitudeWrapper::owesWork()
{
    // Whether work is still owed is decided wholly by the inner action.
    return m_pOther->owesWork();
}

NS_CC_END
