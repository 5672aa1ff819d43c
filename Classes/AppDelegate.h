#ifndef LANTERN_APPDELEGATE_H
#define LANTERN_APPDELEGATE_H

// The game's engine application: on launch it starts the platform bridge, binds the GL view
// to the director, sets the frame interval and the 640 x 960 design, starts the Lua engine
// with the platform's resource folder ahead of the bundle and its locale ahead of the
// resolutions, opens the layout proxy module, installs the engine, switches descrambling on
// when the bundle says so, hands the Lua state to the game manager, runs
// res/scripts/start.lua and schedules the game manager every frame.

#include "platform/linux/CCApplication.h"

class AppDelegate : public lantern::CCApplication
{
public:
    // Seconds per frame.
    static constexpr double kFrameInterval = 1.0 / 30;
    static constexpr float kDesignWidth = 640;
    static constexpr float kDesignHeight = 960;
    // Present in the resources when their files ship scrambled.
    static const char* const kDescrambleMarkerFile;
    static const char* const kStartScriptChunk;

    AppDelegate();
    ~AppDelegate() override;

    // Always true: errors of the first script stay with the Lua host.
    bool applicationDidFinishLaunching() override;
    // Stops and restarts the director's animation.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

#endif
