#ifndef TALVOK_TALVOKPLATFORMCALLBACKINIT_H
#define TALVOK_TALVOKPLATFORMCALLBACKINIT_H

// The functions the platform layer puts into the game's Platform_CallBack table. Every
// text returned stays valid until the next call of the same function.

#include <json/forwards.h>

#include <string>

namespace CSJson = Json;

namespace talvok_callbacks {

const char* getAppKey();
const char* getGameSource();
const char* getAppVersion();
const char* getResVersion();
const char* getSDKVersion();
const char* getResPath();
const char* getLocaleInfo();
const char* getGameAreas();
const char* iOnAreaSelected(int areaId);
void onPromoteCode(int code);
void onOpenMemberCenter();
void iShowAnnounce(int x, int y, int width, int height, bool vbar, bool hbar, int areaId, int type);
void closeWebView();
int checkRoleName(const char* name);
void onExit();
void InstallCrashHandler();
const char* GetPlatformInfoByStr(const char* key);
const char* getUserInfos();
const char* getChannel();
int _IsWifiConnect();
void SetRoleLevel(int level);
void RoleLevelUp(int level);
void UseItem(CSJson::Value* item);
void ShowWebView(const char* url, int x, int y, int width, int height, bool vbar, bool hbar, int, int);
void LoginOut();
const char* pipline(const char* path);
void onShare(CSJson::Value* share);
const char* isAppStore();
void onEnterGame(CSJson::Value* info);
void logEvent(CSJson::Value* event);
void onOpenWebpage(const char* url);

// The locale text for a preferred language: "zh-Hans" gives "zh_CN", every "-" becomes "_".
std::string localeForLanguage(const std::string& language);

}

#endif
