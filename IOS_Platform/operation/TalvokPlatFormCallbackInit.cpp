/*
 * Supplies the game's platform callback table: Init_PlatformCallBack stores a pointer to each
 * function here in Platform_CallBack. Each function answers from the plist, the shared common data
 * and user session, the business manager, the statistics service or the current platform delegate.
 * Functions that return text copy it into their own static holder through keep, so the pointer the
 * game receives stays readable after the function returns. JSON arguments are read through
 * memberText and memberInt, which turn a null pointer, a non-object or a missing key into an empty
 * text or zero.
 */
#include "TalvokPlatFormCallbackInit.h"

#include <json/value.h>

#include "BusinessManager.h"
#include "InfoPlist.h"
#include "JSONUtils.h"
#include "LinuxDevice.h"
#include "NetUtils.h"
#include "Path_Help.h"
#include "PlatForm_Manager.h"
#include "PlatformScreens.h"
#include "PlatformServices.h"
#include "Platform_CallBack.h"
#include "StatisticsDelegate.h"
#include "TalvokDelegate.h"
#include "ZVCommonData.h"
#include "ZVUserSession.h"
#include "platform/CCCommon.h"

namespace talvok_callbacks {
namespace {

// One holder per function: its text lives until that function is called again.
template <int Slot>
const char* keep(const std::string& text)
{
    // Each caller uses its own Slot and so gets its own static string: getAppKey's text (slot 0)
    // is not overwritten by a call to getAppVersion (slot 2). Only the next call through the same
    // slot replaces it.
    static std::string s_text;
    s_text = text;
    return s_text.c_str();
}

std::string plistText(const char* key)
{
    // An absent plist key reads as an empty text.
    return InfoPlist::applicationPlist().text(key).value_or(std::string());
}

std::string memberText(const CSJson::Value* object, const char* key)
{
    if (!object || !object->isObject() || !object->isMember(key))
    {
        return std::string();
    }
    return JSONUtils::readText((*object)[key]);
}

int memberInt(const CSJson::Value* object, const char* key)
{
    if (!object || !object->isObject() || !object->isMember(key))
    {
        return 0;
    }
    const CSJson::Value& value = (*object)[key];
    // Arrays and objects have no integer reading here, so they count as 0, the same as a missing
    // key.
    return value.isArray() || value.isObject() ? 0 : JSONUtils::readInteger(value);
}

}

const char* getAppKey() { return keep<0>(plistText("QXAppKey")); }

const char* getGameSource()
{
    return keep<1>(ZVCommonData::sharedInstance()->values().site.value_or(std::string()));
}

const char* getAppVersion() { return keep<2>(plistText("CFBundleVersion")); }

const char* getResVersion() { return keep<3>(ZVCommonData::sharedInstance()->gameVersion().value_or(std::string())); }

const char* getSDKVersion()
{
    TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate();
    return keep<4>(delegate ? delegate->getSDKVersion() : std::string());
}

const char* getResPath() { return keep<5>(Path_Help::GetDocmentPath()); }

std::string localeForLanguage(const std::string& language)
{
    // Only the exact text "zh-Hans" maps to zh_CN; "zh-Hans-CN" goes through the loop and becomes
    // "zh_Hans_CN".
    if (language == "zh-Hans")
    {
        lantern::CCLog("cur language:%s", "zh_CN");
        return "zh_CN";
    }
    std::string text = language;
    // Each pass searches again from the start and still finds the next dash, because the previous
    // one is already an underscore. "en-US" gives "en_US", and a text with no dash comes back
    // unchanged.
    for (size_t dash = text.find('-'); dash != std::string::npos; dash = text.find('-'))
    {
        text[dash] = '_';
        lantern::CCLog("After replace str: %s", text.c_str());
    }
    lantern::CCLog("cur language:%s", text.c_str());
    return text;
}

const char* getLocaleInfo() { return keep<6>(localeForLanguage(LinuxDevice::preferredLanguage())); }

const char* getGameAreas() { return keep<7>(BusinessManager::shared()->gameAreas()); }

const char* iOnAreaSelected(int areaId) { return keep<8>(BusinessManager::shared()->onAreaSelected(areaId)); }

void onPromoteCode(int) {}

void onOpenMemberCenter() { BusinessManager::shared()->openMemberCenter(); }

void iShowAnnounce(int x, int y, int width, int height, bool vbar, bool hbar, int areaId, int type)
{
    BusinessManager::shared()->showAnnounce(x, y, width, height, vbar, hbar, areaId, type);
}

void closeWebView() { BusinessManager::shared()->CloseWebView(); }

int checkRoleName(const char* name) { return BusinessManager::shared()->ChekcRoleName(name); }

void onExit() { BusinessManager::shared()->exit(); }

void InstallCrashHandler() {}

const char* GetPlatformInfoByStr(const char*) { return ""; }

const char* getUserInfos()
{
    CSJson::Value info(CSJson::objectValue);
    // The account is the session's auth value, or empty when it is absent, and it fills both
    // userId and accountName.
    const std::string account = ZVUserSession::sharedInstance()->values().authValue.value_or(std::string());
    info["userId"] = account;
    info["accountName"] = account;
    info["uniqueKey"] = ZVCommonData::sharedInstance()->values().uniqueKey.value_or(std::string());
    // Empty text when the object can not be written as JSON.
    return keep<9>(JSONUtils::fromJSONWithObject(info).value_or(std::string()));
}

const char* getChannel()
{
    return keep<10>(ZVCommonData::sharedInstance()->values().channel.value_or(std::string()));
}

int _IsWifiConnect() { return IsWifiConnect(); }

void SetRoleLevel(int level) { PlatformServices::statistics().setLevel(level); }

void RoleLevelUp(int level) { PlatformServices::statistics().onUpgrade(level); }

void UseItem(CSJson::Value* item)
{
    PlatformServices::statistics().onItemUse(memberText(item, "itemId"), memberText(item, "itemName"),
                                             memberInt(item, "itemCount"));
}

void ShowWebView(const char* url, int x, int y, int width, int height, bool vbar, bool hbar, int, int)
{
    // A null url is passed on as an empty text; the last two arguments are not used.
    Platform_Manager::sharePlatformManager()->ShowWebView(url ? url : "", x, y, width, height, vbar, hbar);
}

void LoginOut()
{
    // With no delegate configured, nothing happens beyond the line GetNowDelegate logs.
    if (TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate())
    {
        delegate->PlatFormLoginout();
    }
}

const char* pipline(const char* path) { return keep<11>(BusinessManager::shared()->serverPipeline(path)); }

void onShare(CSJson::Value* share)
{
    const std::string type = memberText(share, "type");
    // The share type arrives as text and is read as an integer by wrapping it in a JSON string
    // value.
    Platform_Manager::sharePlatformManager()->onShareType(JSONUtils::readInteger(CSJson::Value(type)),
                                                          memberText(share, "url"), memberText(share, "icon"),
                                                          memberText(share, "title"), memberText(share, "content"));
}

// Returns static literals, so unlike the text getters it needs no keep slot.
const char* isAppStore() { return InfoPlist::applicationPlist().has("IsAppstore") ? "1" : "0"; }

void onEnterGame(CSJson::Value* info)
{
    memberInt(info, "action");
    memberInt(info, "level");
    memberText(info, "areaName");
}

void logEvent(CSJson::Value* event)
{
    // The event is logged under its action number as decimal text, "0" when the action is missing.
    PlatformServices::statistics().onEventActionID(std::to_string(memberInt(event, "action")));
}

void onOpenWebpage(const char* url) { Platform_Manager::sharePlatformManager()->openWebpage(url ? url : ""); }

}

// Until this runs, the table entries do not point at these functions. Some entries have different
// names from their functions: weixinShare is filled by onShare and onAreaSelected by
// iOnAreaSelected.
void BusinessManager::Init_PlatformCallBack()
{
    using namespace talvok_callbacks;
    Platform_CallBack::getAppKey = &getAppKey;
    Platform_CallBack::getGameSource = &getGameSource;
    Platform_CallBack::getAppVersion = &getAppVersion;
    Platform_CallBack::getResVersion = &getResVersion;
    Platform_CallBack::getSDKVersion = &getSDKVersion;
    Platform_CallBack::getResPath = &getResPath;
    Platform_CallBack::getLocaleInfo = &getLocaleInfo;
    Platform_CallBack::getGameAreas = &getGameAreas;
    Platform_CallBack::onAreaSelected = &iOnAreaSelected;
    Platform_CallBack::onPromoteCode = &onPromoteCode;
    Platform_CallBack::onOpenMemberCenter = &onOpenMemberCenter;
    Platform_CallBack::showAnnounce = &iShowAnnounce;
    Platform_CallBack::closeWebView = &closeWebView;
    Platform_CallBack::checkRoleName = &checkRoleName;
    Platform_CallBack::onExit = &onExit;
    Platform_CallBack::InstallCrashHandler = &InstallCrashHandler;
    Platform_CallBack::GetPlatformInfoByStr = &GetPlatformInfoByStr;
    Platform_CallBack::getUserInfos = &getUserInfos;
    Platform_CallBack::getChannel = &getChannel;
    Platform_CallBack::IsWifiConnect = &_IsWifiConnect;
    Platform_CallBack::SetRoleLevel = &SetRoleLevel;
    Platform_CallBack::RoleLevelUp = &RoleLevelUp;
    Platform_CallBack::UseItem = &UseItem;
    Platform_CallBack::ShowWebView = &ShowWebView;
    Platform_CallBack::LoginOut = &LoginOut;
    Platform_CallBack::pipline = &pipline;
    Platform_CallBack::weixinShare = &onShare;
    Platform_CallBack::isAppStore = &isAppStore;
    Platform_CallBack::onEnterGame = &onEnterGame;
    Platform_CallBack::logEvent = &logEvent;
    Platform_CallBack::onOpenWebpage = &onOpenWebpage;
}
