#ifndef TALVOK_TALVOKPLATFORM_H
#define TALVOK_TALVOKPLATFORM_H

// The game's side of the platform bridge: the queue of platform events that scripts poll,
// the script handlers kept per event kind, and the calls the game makes into the platform
// layer through Platform_CallBack. An empty Platform_CallBack slot is never called: the
// call logs one line and answers "" or nothing.

#include <string>

#include "PlatformEventInfo.h"

enum TALVOK_PLATFORM_EVENT
{
    TALVOK_PLATFORM_EVENT_NATIVE_CALLBACK = 0,
    TALVOK_PLATFORM_EVENT_MAX = 1,
};

class TalvokPlatform
{
public:
    // The event queue and its lock work from program start on any thread; Init and
    // Destroy only mark the bridge as started and ended, so no thread ever holds a lock
    // that is being torn down.
    static void Init();
    static void Destroy();
    static bool IsInitialised();

    // Any thread.
    static void AddNativeEvent(int type, const std::string& text);
    // The oldest event in the one current-event record, or null when none is queued.
    static PlatformEventInfo* GetCurrentEvent();

    static void registerScriptHandler(TALVOK_PLATFORM_EVENT kind, int handler);
    static void unregisterScriptHandler(TALVOK_PLATFORM_EVENT kind);
    // The stored handler id, 0 for none; nothing is called.
    static int dispatchScriptHandlerforEvent(TALVOK_PLATFORM_EVENT kind);

    // Queues RequestLogin with the role the platform's login JSON names.
    static void onAreaSelected(int areaId);
    static void onLoginSuccess(std::string roleId, std::string roleName, std::string loginSign);
    // Every name is acceptable: RoleNameCheckResult (name, 1) is queued at once.
    static void checkRoleName(const char* name);
    static void roleNameCheckResult(std::string name, int result);

    static std::string getGameSource();
    static std::string getResPath();
    static std::string getLocaleInfo();
    static void onPromoteCode(int code);
    static void onOpenMemberCenter();
    static void showAnnounce(int x, int y, int width, int height, bool vbar, bool hbar, int areaId, int type);
    static void closeWebView();
    static void onExit();
    // "%02X:%02X:%02X:%02X:%02X:%02X" of the first interface that is not the loopback;
    // "" when there is none.
    static std::string getMacAddress();
};

#endif
