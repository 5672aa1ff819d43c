#include "CCTimer.h"

#include "CCScheduler.h"
#include "script_support/CCScriptEngineManager.h"

NS_CC_BEGIN

namespace {

// Elapsed value of a timer whose first update has not come yet.
const float kNotStarted = -1.0f;

}

CCTimer::CCTimer()
    : m_pTarget(nullptr)
    , m_fElapsed(kNotStarted)
    , m_bRunForever(false)
    , m_bUseDelay(false)
    , m_uTimesExecuted(0)
    , m_uRepeat(0)
    , m_fDelay(0.0f)
    , m_fInterval(0.0f)
    , m_pfnSelector(nullptr)
    , m_nScriptHandler(0)
    , m_pScheduler(nullptr)
{
}

CCTimer* CCTimer::timerWithScriptHandler(int nHandler, float fSeconds)
{
    CCTimer* pTimer = new CCTimer();
    pTimer->initWithScriptHandler(nHandler, fSeconds);
    pTimer->autorelease();
    return pTimer;
}

bool CCTimer::initWithScriptHandler(int nHandler, float fSeconds)
{
    m_nScriptHandler = nHandler;
    m_fElapsed = kNotStarted;
    m_fInterval = fSeconds;
    return true;
}

bool CCTimer::initWithTarget(CCScheduler* pScheduler, CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds,
                             unsigned int nRepeat, float fDelay)
{
    m_pScheduler = pScheduler;
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    m_fElapsed = kNotStarted;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    m_bUseDelay = fDelay > 0.0f;
    m_uRepeat = nRepeat;
    m_bRunForever = nRepeat == kCCRepeatForever;
    return true;
}

void CCTimer::update(float dt)
{
    if (m_fElapsed == kNotStarted)
    {
        m_fElapsed = 0.0f;
        m_uTimesExecuted = 0;
        return;
    }
    m_fElapsed += dt;
    if (m_bRunForever && !m_bUseDelay)
    {
        if (m_fElapsed >= m_fInterval)
        {
            fire();
            m_fElapsed = 0.0f;
        }
        return;
    }
    updateCounted();
}

void CCTimer::updateCounted()
{
    if (m_bUseDelay)
    {
        if (m_fElapsed >= m_fDelay)
        {
            fire();
            // The excess over the delay counts towards the first interval.
            m_fElapsed -= m_fDelay;
            m_uTimesExecuted++;
            m_bUseDelay = false;
        }
    }
    else if (m_fElapsed >= m_fInterval)
    {
        fire();
        m_fElapsed = 0.0f;
        m_uTimesExecuted++;
    }
    // Script timers have no scheduler here: they end only when their entry is unscheduled.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pScheduler)
    {
        m_pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
    }
}

void CCTimer::fire()
{
    if (m_pTarget && m_pfnSelector)
    {
        (m_pTarget->*m_pfnSelector)(m_fElapsed);
    }
    if (m_nScriptHandler == 0)
    {
        return;
    }
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (pEngine)
    {
        pEngine->executeSchedule(m_nScriptHandler, m_fElapsed, nullptr);
    }
}

NS_CC_END
