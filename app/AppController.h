#ifndef LANTERN_APPCONTROLLER_H
#define LANTERN_APPCONTROLLER_H

// The application's side of the window: it turns the window's life-cycle events into the
// game's pause, resume, background, foreground and memory-warning calls while it is alive.
// Headless runs have no window and so no such events.

union SDL_Event;

class AppController
{
public:
    // Starts watching the window's events.
    AppController();
    ~AppController();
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

    // Forwards one event; false for events that are no life-cycle change.
    bool handleEvent(const SDL_Event& event);

private:
    static int watchEvent(void* controller, SDL_Event* event);
};

#endif
