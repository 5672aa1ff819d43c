#include "CCTimer.h"

#include <algorithm>
#include <cmath>

#include "CCScheduler.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/ccTimeCount.h"

NS_CC_BEGIN

namespace {

// At most this many calls of one timer in one update: after a long stall a tiny interval
// would otherwise owe thousands of calls in one frame. The rest are dropped.
const unsigned int kMaxCallsPerUpdate = 100;

}

CCTimer::CCTimer()
    : m_pTarget(nullptr)
    , m_bStarted(false)
    , m_bCancelled(false)
    , m_dElapsed(0.0)
    , m_dSinceCall(0.0)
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
    m_bStarted = false;
    m_fInterval = fSeconds;
    return true;
}

bool CCTimer::initWithTarget(CCScheduler* pScheduler, CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds,
                             unsigned int nRepeat, float fDelay)
{
    m_pScheduler = pScheduler;
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    m_bStarted = false;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    m_bUseDelay = fDelay > 0.0f;
    m_uRepeat = nRepeat;
    m_bRunForever = nRepeat == kCCRepeatForever;
    return true;
}

void CCTimer::update(float dt)
{
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_dElapsed = 0.0;
        m_dSinceCall = 0.0;
        m_uTimesExecuted = 0;
        return;
    }
    m_dElapsed += dt;
    m_dSinceCall += dt;
    const unsigned int due = callsDue();
    if (due == 0)
    {
        return;
    }
    // A frame that owes several calls shares the time since the previous call among them,
    // so that what the callbacks are given still adds up to the time that passed.
    const float share = static_cast<float>(m_dSinceCall / due);
    m_dSinceCall = 0.0;
    for (unsigned int call = 0; call < due && !m_bCancelled; ++call)
    {
        takePeriod();
        fire(share);
        m_uTimesExecuted++;
        if (isLimited() && m_uTimesExecuted > m_uRepeat)
        {
            m_pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
            return;
        }
    }
    if (due == kMaxCallsPerUpdate && m_fInterval > 0.0f)
    {
        m_dElapsed = std::fmod(m_dElapsed, static_cast<double>(m_fInterval));
    }
}

unsigned int CCTimer::callsDue() const
{
    unsigned int due = 0;
    double left = m_dElapsed;
    if (m_bUseDelay)
    {
        if (!ccTimeReached(left, m_fDelay))
        {
            return 0;
        }
        left -= m_fDelay;
        due = 1;
    }
    if (m_fInterval <= 0.0f)
    {
        // Every update, once; not again in the update that ended the delay.
        return due == 0 ? 1 : due;
    }
    unsigned int limit = kMaxCallsPerUpdate;
    if (isLimited())
    {
        const unsigned long long repeatsLeft = static_cast<unsigned long long>(m_uRepeat) + 1 - m_uTimesExecuted;
        limit = static_cast<unsigned int>(std::min<unsigned long long>(limit, repeatsLeft));
    }
    return due + ccWholePeriods(left, m_fInterval, limit > due ? limit - due : 0);
}

bool CCTimer::isLimited() const
{
    // Script timers have no scheduler here: they end only when their entry is unscheduled.
    return !m_bRunForever && m_pScheduler;
}

void CCTimer::takePeriod()
{
    if (m_bUseDelay)
    {
        m_dElapsed -= m_fDelay;
        m_bUseDelay = false;
    }
    else if (m_fInterval > 0.0f)
    {
        m_dElapsed -= m_fInterval;
    }
    else
    {
        m_dElapsed = 0.0;
    }
}

void CCTimer::fire(float elapsed)
{
    if (m_pTarget && m_pfnSelector)
    {
        (m_pTarget->*m_pfnSelector)(elapsed);
    }
    if (m_nScriptHandler == 0)
    {
        return;
    }
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (pEngine)
    {
        pEngine->executeSchedule(m_nScriptHandler, elapsed, nullptr);
    }
}

NS_CC_END
