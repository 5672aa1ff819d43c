/*
 * Holds the shared caller that turns a frame interval in seconds into a count of 60 Hz refreshes.
 * Every change bumps a link generation that the frame loop watches to restart its schedule. Each
 * tick runs the director's main loop.
 */
#include "platform/linux/CCDirectorCaller.h"

#include "CCDirector.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

// The display the frame interval counts in.
const double kRefreshesPerSecond = 60.0;
// Longer intervals are refused: the refresh count must fit an int.
const double kMaxIntervalSeconds = 3600.0;

CCDirectorCaller* s_pSharedCaller = nullptr;

}

CCDirectorCaller::CCDirectorCaller() : m_nInterval(1), m_bHasDisplayLink(false), m_uLinkGeneration(0)
{
}

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (!s_pSharedCaller)
    {
        s_pSharedCaller = new CCDirectorCaller();
    }
    return s_pSharedCaller;
}

CCDirectorCaller* CCDirectorCaller::existingDirectorCaller()
{
    return s_pSharedCaller;
}

void CCDirectorCaller::destroy()
{
    delete s_pSharedCaller;
    s_pSharedCaller = nullptr;
}

void CCDirectorCaller::startMainLoop()
{
    replaceDisplayLink();
}

void CCDirectorCaller::setAnimationInterval(double seconds)
{
    // The comparison is written negated so a NaN, for which every comparison is false, is refused
    // too.
    if (!(seconds >= 0.0 && seconds <= kMaxIntervalSeconds))
    {
        CCLog("CCDirectorCaller: animation interval of %g s ignored (0 to %g s)", seconds,
              kMaxIntervalSeconds);
        return;
    }
    // Truncates: 0.5 s gives 30 refreshes, and 0.01 s gives 0, which getTickPeriod treats as 1.
    m_nInterval = static_cast<int>(seconds * kRefreshesPerSecond);
    replaceDisplayLink();
}

double CCDirectorCaller::getTickPeriod() const
{
    return (m_nInterval < 1 ? 1 : m_nInterval) / kRefreshesPerSecond;
}

void CCDirectorCaller::replaceDisplayLink()
{
    m_bHasDisplayLink = true;
    // The generation number is what tells the loop its schedule is stale; it wraps as unsigned.
    ++m_uLinkGeneration;
}

void CCDirectorCaller::doCaller()
{
    CCDirector::sharedDirector()->mainLoop();
}

NS_CC_END
