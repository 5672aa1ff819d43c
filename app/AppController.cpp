/*
 * Bridges SDL's application and window events to the game's life-cycle calls, and handles the
 * share SDK's answers. The constructor registers watchEvent as an SDL event watch with this object
 * as its data, and makes the object the share SDK's delegate; the destructor undoes both. Each
 * life-cycle call tells NativePlatform_Delegate first, then the current TalvokDelegate if there is
 * one, then the statistics facade where that one is told at all.
 */
#include "AppController.h"

#include <SDL2/SDL_events.h>

#include "Game_CallBack.h"
#include "NativePlatform_Delegate.h"
#include "PlatForm_Manager.h"
#include "PlatformServices.h"
#include "StatisticsDelegate.h"
#include "TalvokDelegate.h"
#include "platform/CCCommon.h"

namespace {

// The event the scripts poll for the share result.
const int kShareResultEvent = 7;
// The answer strings the scripts read with the share event: 1 for sent, 0 for not sent.
const char* const kShareSent = "{\"result\":1}";
const char* const kShareNotSent = "{\"result\":0}";

}

AppController::AppController()
{
    SDL_AddEventWatch(&AppController::watchEvent, this);
    WechatShareSDK::shared().setDelegate(this);
}

AppController::~AppController()
{
    // Clears the delegate only while it is still this object, so a delegate set later elsewhere
    // stays in place.
    if (WechatShareSDK::shared().delegate() == this)
    {
        WechatShareSDK::shared().setDelegate(nullptr);
    }
    SDL_DelEventWatch(&AppController::watchEvent, this);
}

int AppController::watchEvent(void* controller, SDL_Event* event)
{
    // SDL passes back the pointer given to SDL_AddEventWatch. The result of handleEvent is dropped
    // and 0 is always returned.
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
    if (event.type == SDL_APP_TERMINATING)
    {
        applicationWillTerminate();
        return true;
    }
    if (event.type != SDL_WINDOWEVENT)
    {
        return false;
    }
    // Focus loss and gain map to resign and become active, minimise and restore map to background
    // and foreground, and any other window event returns false.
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

// The game side first, then the platform delegate, then the statistics facade.
void AppController::applicationWillResignActive()
{
    NativePlatform_Delegate::pause();
    if (TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate())
    {
        delegate->applicationWillResignActive();
    }
    PlatformServices::statistics().applicationWillResignActive();
}

void AppController::applicationDidBecomeActive()
{
    NativePlatform_Delegate::resume();
    if (TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate())
    {
        delegate->applicationDidBecomeActive();
    }
    PlatformServices::statistics().applicationDidBecomeActive();
}

void AppController::applicationDidEnterBackground()
{
    NativePlatform_Delegate::applicationDidEnterBackground();
    if (TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate())
    {
        delegate->applicationDidEnterBackground();
    }
    PlatformServices::statistics().applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground()
{
    // Unlike the other transitions, this one is not passed to the statistics facade.
    NativePlatform_Delegate::applicationWillEnterForeground();
    if (TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate())
    {
        delegate->applicationWillEnterForeground();
    }
}

void AppController::applicationWillTerminate()
{
    PlatformServices::statistics().applicationWillTerminate();
}

void AppController::applicationDidReceiveMemoryWarning()
{
    NativePlatform_Delegate::purgeCachedData();
}

void AppController::onSendMessageResponse(const WechatSendMessageResponse& response)
{
    // A non-zero errCode means the share failed: it is logged with its message, the scripts hear
    // the not-sent result, and no success is reported.
    if (response.errCode != 0)
    {
        lantern::CCLog("分享失败， errorCode:%d, errorMsg: %s", response.errCode, response.errStr.c_str());
        Game_CallBack::Call_back(kShareResultEvent, kShareNotSent);
        return;
    }
    // Success reaches the platform manager before the scripts hear it.
    Platform_Manager::sharePlatformManager()->onShareSuccess();
    Game_CallBack::Call_back(kShareResultEvent, kShareSent);
}
