#include "AppController.h"

#include <SDL2/SDL_events.h>

#include "CCDirector.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCDirectorCaller.h"

USING_NS_CC;

namespace {

// Null once the director ended: a late window event must not build a new one. The display
// link lives exactly as long as the running director.
CCDirector* runningDirector()
{
    return CCDirectorCaller::existingDirectorCaller() ? CCDirector::sharedDirector() : nullptr;
}

}

AppController::AppController()
{
    SDL_AddEventWatch(&AppController::watchEvent, this);
}

AppController::~AppController()
{
    SDL_DelEventWatch(&AppController::watchEvent, this);
}

int AppController::watchEvent(void* controller, SDL_Event* event)
{
    static_cast<AppController*>(controller)->handleEvent(*event);
    return 0;
}

bool AppController::handleEvent(const SDL_Event& event)
{
    if (event.type == SDL_APP_LOWMEMORY)
    {
        applicationDidReceiveMemoryWarning();
        return true;
    }
    if (event.type != SDL_WINDOWEVENT)
    {
        return false;
    }
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        applicationWillResignActive();
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        applicationDidBecomeActive();
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        applicationDidEnterBackground();
        return true;
    case SDL_WINDOWEVENT_RESTORED:
        applicationWillEnterForeground();
        return true;
    default:
        return false;
    }
}

void AppController::applicationWillResignActive()
{
    if (CCDirector* director = runningDirector())
    {
        director->pause();
    }
}

void AppController::applicationDidBecomeActive()
{
    if (CCDirector* director = runningDirector())
    {
        director->resume();
    }
}

void AppController::applicationDidEnterBackground()
{
    CCApplication* application = CCApplication::sharedApplication();
    if (application && runningDirector())
    {
        application->applicationDidEnterBackground();
    }
}

void AppController::applicationWillEnterForeground()
{
    CCApplication* application = CCApplication::sharedApplication();
    if (application && runningDirector())
    {
        application->applicationWillEnterForeground();
    }
}

void AppController::applicationDidReceiveMemoryWarning()
{
    if (CCDirector* director = runningDirector())
    {
        director->purgeCachedData();
    }
}
