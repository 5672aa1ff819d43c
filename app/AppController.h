#ifndef LANTERN_APPCONTROLLER_H
#define LANTERN_APPCONTROLLER_H

// The application's side of the window: it turns the window's life-cycle events into the
// game's pause, resume, background, foreground and memory-warning calls while it is alive,
// and tells the platform delegate and the statistics facade their share of them.
// Headless runs have no window and so no such events. It also receives the share SDK's
// answers, in every run.

#include "WechatShareSDK.h"

union SDL_Event;

class AppController : public WechatShareDelegate
{
public:
    // Starts watching the window's events and the share SDK's answers.
    AppController();
    ~AppController() override;
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Losing and regaining the focus pause and resume the director.
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    // Minimising and restoring reach the shared application's background hooks.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The director drops its cached data.
    void applicationDidReceiveMemoryWarning();
    // The system ends the application: only the statistics facade is told.
    void applicationWillTerminate();

    // Forwards one event; false for events that are no life-cycle change.
    bool handleEvent(const SDL_Event& event);

    // The answer to a share: the game hears the result as its share event, and a share
    // that went out is reported to the account server.
    void onSendMessageResponse(const WechatSendMessageResponse& response) override;

private:
    static int watchEvent(void* controller, SDL_Event* event);
};

#endif
