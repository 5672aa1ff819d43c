/*
 * Drives frames from display-link ticks: startAnimation takes the frame clock's time as the last
 * update and passes the interval to the application, stopAnimation only sets a flag, and mainLoop
 * purges the director when asked, skips the tick while stopped, or else draws and pops the
 * autorelease pool.
 */
#include "CCDisplayLinkDirector.h"

#include "cocoa/CCPoolManager.h"
#include "platform/CCFrameClock.h"
#include "platform/linux/CCApplication.h"

NS_CC_BEGIN

void CCDisplayLinkDirector::setAnimationInterval(double dValue)
{
    m_dAnimationInterval = dValue;
    // A stopped director stays stopped; only a running one restarts, so that the new interval
    // reaches the application.
    if (!m_bInvalid)
    {
        stopAnimation();
        startAnimation();
    }
}

void CCDisplayLinkDirector::stopAnimation()
{
    m_bInvalid = true;
}

void CCDisplayLinkDirector::startAnimation()
{
    m_dLastUpdate = CCFrameClock::current()->now();
    m_bInvalid = false;
    if (CCApplication* application = CCApplication::sharedApplication())
    {
        application->setAnimationInterval(m_dAnimationInterval);
    }
}

void CCDisplayLinkDirector::mainLoop()
{
    if (m_bPurgeDirecotorInNextLoop)
    {
        m_bPurgeDirecotorInNextLoop = false;
        purgeDirector();
        // Nothing else runs in a tick that purges.
        return;
    }
    if (m_bInvalid)
    {
        return;
    }
    drawScene();
    // Comes after drawing, so objects autoreleased during the frame are handled once the frame
    // ends.
    CCPoolManager::sharedPoolManager()->pop();
}

NS_CC_END
