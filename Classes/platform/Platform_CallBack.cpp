/*
 * Defines every slot as null and resets them all in Clear. The null initialisers are constant
 * initialisation and happen before any dynamic initialiser runs, so a platform layer that fills a
 * slot from its own start-up code is not overwritten afterwards. Slots without a typedef spell out
 * their signature here, and it must match the header exactly.
 */
#include "Platform_CallBack.h"

Platform_CallBack::TextGetter Platform_CallBack::getAppKey = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::getGameSource = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::getAppVersion = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::getResVersion = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::getSDKVersion = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::getResPath = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::getLocaleInfo = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::getGameAreas = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::getUserInfos = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::getChannel = nullptr;
Platform_CallBack::TextGetter Platform_CallBack::isAppStore = nullptr;
// Its answer is the login JSON that TalvokPlatform::onAreaSelected parses for roleId, roleName and
// loginSign.
const char* (*Platform_CallBack::onAreaSelected)(int) = nullptr;
Platform_CallBack::IntAction Platform_CallBack::onPromoteCode = nullptr;
Platform_CallBack::Action Platform_CallBack::onOpenMemberCenter = nullptr;
void (*Platform_CallBack::showAnnounce)(int, int, int, int, bool, bool, int, int) = nullptr;
Platform_CallBack::Action Platform_CallBack::closeWebView = nullptr;
int (*Platform_CallBack::checkRoleName)(const char*) = nullptr;
Platform_CallBack::Action Platform_CallBack::onExit = nullptr;
int (*Platform_CallBack::IsWifiConnect)() = nullptr;
Platform_CallBack::IntAction Platform_CallBack::SetRoleLevel = nullptr;
Platform_CallBack::IntAction Platform_CallBack::RoleLevelUp = nullptr;
Platform_CallBack::JsonAction Platform_CallBack::UseItem = nullptr;
Platform_CallBack::JsonAction Platform_CallBack::weixinShare = nullptr;
Platform_CallBack::JsonAction Platform_CallBack::onEnterGame = nullptr;
Platform_CallBack::JsonAction Platform_CallBack::logEvent = nullptr;
// GameCall always passes 0 for the two trailing ints.
void (*Platform_CallBack::ShowWebView)(const char*, int, int, int, int, bool, bool, int, int) = nullptr;
Platform_CallBack::Action Platform_CallBack::LoginOut = nullptr;
const char* (*Platform_CallBack::pipline)(const char*) = nullptr;
Platform_CallBack::Action Platform_CallBack::InstallCrashHandler = nullptr;
const char* (*Platform_CallBack::GetPlatformInfoByStr)(const char*) = nullptr;
void (*Platform_CallBack::onOpenWebpage)(const char*) = nullptr;

// Each chained line groups slots of a single type, because a = b = nullptr assigns b's value to a
// and needs the two types to match. Keep that grouping when adding slots, and add every new slot
// here so Clear still empties them all.
void Platform_CallBack::Clear()
{
    getAppKey = getGameSource = getAppVersion = getResVersion = getSDKVersion = nullptr;
    getResPath = getLocaleInfo = getGameAreas = getUserInfos = getChannel = isAppStore = nullptr;
    onAreaSelected = nullptr;
    onPromoteCode = nullptr;
    onOpenMemberCenter = closeWebView = onExit = LoginOut = InstallCrashHandler = nullptr;
    showAnnounce = nullptr;
    checkRoleName = nullptr;
    IsWifiConnect = nullptr;
    SetRoleLevel = RoleLevelUp = nullptr;
    UseItem = weixinShare = onEnterGame = logEvent = nullptr;
    ShowWebView = nullptr;
    pipline = nullptr;
    GetPlatformInfoByStr = nullptr;
    onOpenWebpage = nullptr;
}
