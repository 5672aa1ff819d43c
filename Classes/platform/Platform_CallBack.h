#ifndef TALVOK_PLATFORM_CALLBACK_H
#define TALVOK_PLATFORM_CALLBACK_H

// The platform layer's services as the game sees them: one function pointer per service,
// filled by the platform layer at start-up. A slot may stay empty (null); the game never
// calls an empty slot.

#include <json/forwards.h>

namespace CSJson = Json;

class Platform_CallBack
{
public:
    typedef const char* (*TextGetter)();
    typedef void (*Action)();
    typedef void (*IntAction)(int);
    typedef void (*JsonAction)(CSJson::Value*);

    static TextGetter getAppKey;
    static TextGetter getGameSource;
    static TextGetter getAppVersion;
    static TextGetter getResVersion;
    static TextGetter getSDKVersion;
    static TextGetter getResPath;
    static TextGetter getLocaleInfo;
    static TextGetter getGameAreas;
    static TextGetter getUserInfos;
    static TextGetter getChannel;
    static TextGetter isAppStore;

    // The login JSON of the chosen area.
    static const char* (*onAreaSelected)(int areaId);
    static IntAction onPromoteCode;
    static Action onOpenMemberCenter;
    static void (*showAnnounce)(int x, int y, int width, int height, bool vbar, bool hbar, int areaId,
                                int type);
    static Action closeWebView;
    static int (*checkRoleName)(const char* name);
    static Action onExit;
    static int (*IsWifiConnect)();
    static IntAction SetRoleLevel;
    static IntAction RoleLevelUp;
    static JsonAction UseItem;
    static JsonAction weixinShare;
    static JsonAction onEnterGame;
    static JsonAction logEvent;
    static void (*ShowWebView)(const char* url, int x, int y, int width, int height, bool vscroll,
                               bool hscroll, int, int);
    static Action LoginOut;
    static const char* (*pipline)(const char* action);

    // Filled by the platform layer, never called by the game.
    static Action InstallCrashHandler;
    static const char* (*GetPlatformInfoByStr)(const char*);
    static void (*onOpenWebpage)(const char*);

    // Every slot empty again, as at program start.
    static void Clear();
};

#endif
