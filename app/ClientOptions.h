#ifndef LANTERN_CLIENTOPTIONS_H
#define LANTERN_CLIENTOPTIONS_H

// The client's command line:
//   client [--bundle DIR] [--documents DIR] [--headless | --window] [--size WxH]
//          [--frames N] [--fixed-dt SECONDS] [--screenshot FILE.png] [--locale ll_CC]
//          [--ui-script FILE] [--debug-log] [--account-server HOST:PORT]
// Each option takes its value as the next argument or after "=".

#include <string>

struct ClientOptions
{
    enum class Display
    {
        // Headless unless DISPLAY or WAYLAND_DISPLAY names a display.
        Automatic,
        Headless,
        Window,
    };

    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 960;
    // Larger surfaces are refused: no device has them, and their pixels would not fit a frame.
    static constexpr int kMaxSurfaceSide = 8192;
    // Longest fixed frame step accepted, in seconds.
    static constexpr double kMaxFixedDt = 10.0;

    // Empty: the platform default (the demo bundle, the user's Documents folder, LANG).
    std::string bundle;
    std::string documents;
    std::string locale;
    // "HOST:PORT" of the account server in place of Info.plist's; empty: Info.plist's.
    std::string accountServer;
    Display display = Display::Automatic;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    // 0 runs until the director ends.
    unsigned int frames = 0;
    // 0 runs on the wall clock.
    double fixedDt = 0.0;
    // Empty: no screenshot.
    std::string screenshot;
    // Empty: no scripted input.
    std::string uiScript;
    // The debug log (Lua's print, the engine's debug-only lines) on standard error.
    bool debugLog = false;
    bool help = false;

    // False, with the reason in error, for an argument it does not take.
    static bool parse(int argc, const char* const argv[], ClientOptions* options, std::string* error);
    static const char* usage();

    // Whether this run draws without a window, given the display the environment names.
    bool runsHeadless() const;
    // Whether the debug log is on: --debug-log, or LANTERN_DEBUG_LOG=1 in the environment.
    bool debugLogOn() const;
};

#endif
