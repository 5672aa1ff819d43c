/*
 * Platform delegate for the login road. Delegate classes are kept by name, each with a factory and
 * at most one lazily built instance, and the property list's "Platform_Type" picks the one in use.
 * login tries the cached access token on a background queue and falls back to the login form.
 * Logout clears the session and, while the game runs, fires the game's logout events and logs in
 * again. The remaining methods read the session, the common data and the property list, or forward
 * to the screens, the engine host and Platform_Manager.
 */
#include "TalvokDelegate.h"

#include <cstdlib>
#include <map>

#include "BackgroundQueue.h"
#include "BusinessManager.h"
#include "GameEngineHost.h"
#include "IOSPlayVideo.h"
#include "InfoPlist.h"
#include "JSONUtils.h"
#include "MainQueue.h"
#include "PlatForm_Manager.h"
#include "PlatformScreens.h"
#include "PlatformServices.h"
#include "TalvokRQManager.h"
#include "ZVCommonData.h"
#include "ZVCommonUtils.h"
#include "ZVUserSession.h"
#include "ZVWebApi.h"
#include "ZVWebApiConstants.h"
#include "Game_CallBack.h"
#include "platform/CCCommon.h"

namespace {

const char* const kPlatformHostInfoKey = "Platform_Host";
const char* const kPlatformTypeKey = "Platform_Type";
const char* const kFetchingUser = "获取用户信息";
const char* const kIntroMovie = "corvel.mp4";
// Sent as the user's address by channel logins that want one; a private address, never
// the device's own.
const char* const kChannelUserIp = "192.168.1.1";
// Game callback events that GameLoginout fires, in this order.
const int kEventLoggedOut = 102;
const int kEventLoggedOutAfter = 103;

struct ClassEntry
{
    TalvokDelegate::Factory factory;
    std::unique_ptr<TalvokDelegate> instance;
};

std::map<std::string, ClassEntry> builtInClasses()
{
    std::map<std::string, ClassEntry> classes;
    // The built-in classes start with no instance; ShareSelf builds each one on its first request.
    classes["TalvokDelegate"] = ClassEntry{[] { return std::make_unique<TalvokDelegate>(); }, nullptr};
    classes[TalvokRQManager::kClassName] = ClassEntry{[] { return std::make_unique<TalvokRQManager>(); }, nullptr};
    return classes;
}

std::map<std::string, ClassEntry>& registry()
{
    static std::map<std::string, ClassEntry> s_registry = builtInClasses();
    return s_registry;
}

struct SiteType
{
    const char* site;
    int type;
};

// Searched front to back by getAuthValueTypeByCurrentSite; the first exact match wins.
const SiteType kSiteTypes[] = {
    {"mobile_ios_kolvan", 17},   {"mobile_ios_dertam", 26},    {"mobile_ios_sullo", 27}, {"mobile_ios_fenmoor", 28},
    {"mobile_ios_tesvik", 24},   {"mobile_ios_appstore", 24},  {"test", 24},
};

}

void TalvokDelegate::registerClass(const std::string& name, Factory factory)
{
    // Replacing an entry destroys any instance already built under that name, so the next
    // ShareSelf builds a fresh one from the new factory.
    registry()[name] = ClassEntry{std::move(factory), nullptr};
}

TalvokDelegate* TalvokDelegate::ShareSelf(const std::string& name)
{
    auto found = registry().find(name);
    if (found == registry().end())
    {
        return nullptr;
    }
    // Built on the first request only. Later calls return the same object until purgeInstances or
    // a re-registration drops it.
    if (!found->second.instance)
    {
        found->second.instance = found->second.factory();
    }
    return found->second.instance.get();
}

TalvokDelegate* TalvokDelegate::GetNowDelegate()
{
    const std::optional<std::string> name = InfoPlist::applicationPlist().text(kPlatformTypeKey);
    TalvokDelegate* delegate = name ? ShareSelf(*name) : nullptr;
    if (!delegate)
    {
        // Holds the last name reported, so the message repeats only when the failing name differs
        // from the previous one. "(none)" stands for a missing key.
        static std::string s_reported;
        // Once per name: every call site asks again.
        if (s_reported != name.value_or("(none)"))
        {
            s_reported = name.value_or("(none)");
            lantern::CCLog("Platform_Type %s names no platform delegate class; no login starts", s_reported.c_str());
        }
    }
    return delegate;
}

void TalvokDelegate::SetTouchEnable(bool enable)
{
    PlatformServices::engine().setRootViewTouchEnable(enable);
}

void TalvokDelegate::purgeInstances()
{
    for (auto& entry : registry())
    {
        entry.second.instance.reset();
    }
}

void TalvokDelegate::initConnection()
{
    login();
}

void TalvokDelegate::login()
{
    // Any tap on the login screen calls this: one login at a time.
    if (m_tokenLoginRunning || PlatformServices::screens().loginFormShown())
    {
        return;
    }
    std::string token;
    int type = 0;
    // Anything the session read throws sends the player to the form instead of a token login.
    try
    {
        const ZVUserSession::Values session = ZVUserSession::buildSessionFromCache()->values();
        token = session.accessToken.value_or(std::string());
        type = JSONUtils::readInteger(CSJson::Value(session.authValueType.value_or(std::string())));
    }
    catch (const std::exception& e)
    {
        lantern::CCLog("ServiceException: %s", e.what());
        presentLoginForm();
        return;
    }
    // An empty token or a type below 1 goes to the form without contacting the server.
    if (token.empty() || type < 1)
    {
        presentLoginForm();
        return;
    }
    PlatformServices::screens().showProgress(kFetchingUser);
    // Set before the task is queued and cleared only in the posted main-queue tasks. A second tap
    // while the request is out therefore returns at the guard above.
    m_tokenLoginRunning = true;
    BackgroundQueue::sharedQueue()->async([this, token, type] {
        try
        {
            const CSJson::Value reply = ZVWebApi().loginWithAccessToken(token, type);
            // Reply handling goes back to the main queue, where the progress closes. A non-empty
            // result from HandleLoginReply shows the form.
            MainQueue::sharedQueue()->post([this, reply] {
                m_tokenLoginRunning = false;
                PlatformServices::screens().closeProgress();
                if (!BusinessManager::shared()->HandleLoginReply(reply).empty())
                {
                    presentLoginForm();
                }
            });
        }
        catch (const std::exception& e)
        {
            ZVCommonUtils::LogException(e);
            // Any exception from the request also ends on the main queue. The flag is cleared
            // there, so the next tap can try again.
            MainQueue::sharedQueue()->post([this] {
                m_tokenLoginRunning = false;
                PlatformServices::screens().closeProgress();
                presentLoginForm();
            });
        }
    });
}

void TalvokDelegate::presentLoginForm()
{
    PlatformServices::screens().presentLoginForm();
}

void TalvokDelegate::PlatFormLoginout()
{
    // Outside the running state only the session is cleared. While running, the game is logged out
    // before login starts again.
    ZVUserSession::sharedInstance()->clearSessionAndCache(true);
    if (IsInRunning())
    {
        GameLoginout();
        login();
    }
}

void TalvokDelegate::GameLoginout()
{
    if (!IsInRunning())
    {
        return;
    }
    // Both events fire while the state is still running; the state changes to logged out only
    // after them.
    Game_CallBack::Call_back(kEventLoggedOut, "");
    Game_CallBack::Call_back(kEventLoggedOutAfter, "");
    BusinessManager::shared()->setState(BusinessManager::kStateLoggedOut);
}

void TalvokDelegate::autoLoginWithAuthValue(const std::string& authValue, int authValueType,
                                            const std::string& accessToken, Task success, Task fail)
{
    BusinessManager::shared()->AsyncAutoLogin(authValue, authValueType, accessToken, m_appId, true, std::move(success),
                                              std::move(fail));
}

bool TalvokDelegate::isInInit() const
{
    return BusinessManager::shared()->state() == BusinessManager::kStateInitialising;
}

bool TalvokDelegate::IsInRunning() const
{
    return BusinessManager::shared()->state() == BusinessManager::kStateRunning;
}

std::string TalvokDelegate::getSDKUserId() const
{
    return ZVUserSession::sharedInstance()->values().sdkUserId.value_or(std::string());
}

std::string TalvokDelegate::getCurrentAuthValue() const
{
    return ZVUserSession::sharedInstance()->values().authValue.value_or(std::string());
}

std::string TalvokDelegate::getDeviceId() const
{
    return ZVCommonData::sharedInstance()->values().uniqueKey.value_or(std::string());
}

std::string TalvokDelegate::getRoleId() const
{
    return ZVUserSession::sharedInstance()->roleId().value_or(std::string());
}

std::string TalvokDelegate::getRoleName() const
{
    return ZVUserSession::sharedInstance()->values().roleName.value_or(std::string());
}

std::string TalvokDelegate::getAreaId() const
{
    // The numeric area id as decimal text: 12 gives "12".
    return std::to_string(ZVUserSession::sharedInstance()->areaId());
}

bool TalvokDelegate::isDebug() const
{
    return getModeValue() == "beta";
}

std::string TalvokDelegate::getModeValue() const
{
    return MODEVALUE;
}

std::string TalvokDelegate::getCurrentHost() const
{
    return InfoPlist::applicationPlist().text(kPlatformHostInfoKey).value_or(std::string());
}

int TalvokDelegate::getAuthValueTypeByCurrentSite() const
{
    // A missing site reads as empty and, like any unlisted site, gives 0.
    const std::string site = ZVCommonData::sharedInstance()->values().site.value_or(std::string());
    for (const SiteType& entry : kSiteTypes)
    {
        if (site == entry.site)
        {
            return entry.type;
        }
    }
    return 0;
}

std::string TalvokDelegate::dealToken(const std::string& token, const std::string& userId,
                                      const std::string& appId) const
{
    const ZVCommonData::Values common = ZVCommonData::sharedInstance()->values();
    // A missing or unparsable version reads as 0, so it returns the token untouched, as any
    // version up to 1.0 does. A version of "2.1" builds the JSON object instead.
    if (std::strtod(common.sdkVersion.value_or(std::string()).c_str(), nullptr) <= 1.0)
    {
        return token;
    }
    CSJson::Value object(CSJson::objectValue);
    object["userip"] = kChannelUserIp;
    object["deviceid"] = common.uniqueKey.value_or(std::string());
    object["appid"] = appId;
    object["token"] = token;
    object["oid"] = userId;
    // An object that cannot be serialised yields an empty string.
    return JSONUtils::fromJSONWithObject(object).value_or(std::string());
}

bool TalvokDelegate::autoLoginAfterInit() const
{
    // Inverts the common data's flag: auto login after init unless the button-login flag is set.
    return !ZVCommonData::sharedInstance()->btnLoginAfterInit();
}

void TalvokDelegate::disableLoginBtn()
{
    PlatformServices::screens().disableLoginBtn();
}

void TalvokDelegate::showProgress(const std::string& label)
{
    PlatformServices::screens().showProgress(label);
}

void TalvokDelegate::closeProgress()
{
    PlatformServices::screens().closeProgress();
}

void TalvokDelegate::alertApplicationCloseTip(const std::string& message)
{
    Platform_Manager::sharePlatformManager()->alertApplicationCloseTip(message);
}

void TalvokDelegate::ExitApplication()
{
    Platform_Manager::sharePlatformManager()->ExitAppliaction();
}

void TalvokDelegate::playVideo()
{
    // The movie name is fixed; no argument chooses another.
    IOSPlayVideo::playVideoForIOS(kIntroMovie);
}
