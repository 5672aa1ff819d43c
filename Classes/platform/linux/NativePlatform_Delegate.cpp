/*
 * Forwards native lifecycle and touch notices to the application and the director. Each notice is
 * dropped once the director has ended, so a late call never creates a fresh director.
 */
#include "NativePlatform_Delegate.h"

#include "CCDirector.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/EAGLView.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

USING_NS_CC;

namespace {

// Null once the director ended: a late notice must not build a new one. The display link
// lives exactly as long as the running director.
CCDirector* runningDirector()
{
    return CCDirectorCaller::existingDirectorCaller() ? CCDirector::sharedDirector() : nullptr;
}

}

std::unique_ptr<EAGLView> NativePlatform_Delegate::GetView(std::unique_ptr<GLSurface> surface)
{
    // Takes ownership of the surface and moves it into the new view.
    return std::unique_ptr<EAGLView>(new EAGLView(std::move(surface)));
}

int NativePlatform_Delegate::run()
{
    CCApplication* application = CCApplication::sharedApplication();
    // Answers 0 when there is no application.
    return application ? application->run() : 0;
}

void NativePlatform_Delegate::pause()
{
    if (CCDirector* director = runningDirector())
    {
        director->pause();
    }
}

void NativePlatform_Delegate::resume()
{
    if (CCDirector* director = runningDirector())
    {
        director->resume();
    }
}

void NativePlatform_Delegate::applicationDidEnterBackground()
{
    CCApplication* application = CCApplication::sharedApplication();
    // Both background and foreground notices reach the application only while a director is
    // running.
    if (application && runningDirector())
    {
        application->applicationDidEnterBackground();
    }
}

void NativePlatform_Delegate::applicationWillEnterForeground()
{
    CCApplication* application = CCApplication::sharedApplication();
    if (application && runningDirector())
    {
        application->applicationWillEnterForeground();
    }
}

void NativePlatform_Delegate::purgeCachedData()
{
    if (CCDirector* director = runningDirector())
    {
        director->purgeCachedData();
    }
}

void NativePlatform_Delegate::SetRootViewTouchEnable(bool enable)
{
    if (CCDirector* director = runningDirector())
    {
        // Turns touch dispatch on or off as a whole; with no running director the request is
        // dropped.
        director->getTouchDispatcher()->setDispatchEvents(enable);
    }
}
