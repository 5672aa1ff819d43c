/*
 * Drives platform start-up and the account-server calls for the game. Init starts first-start
 * activation on the background queue, then settles the Documents res folder against the bundle's
 * version, then queues completeInit on the main queue. completeInit installs the callback table
 * and opens the delegate's connection. AsyncAutoLogin pauses and calls the server on the
 * background queue, then applies the reply on the main queue through HandleLoginReply and
 * DealLoginInfo; there m_state decides whether the update check and StartGame follow. The game's
 * own calls run their server requests inline and turn any exception into an empty or zero result.
 */
#include "BusinessManager.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "BackgroundQueue.h"
#include "GameEngineHost.h"
#include "JSONUtils.h"
#include "LoginReply.h"
#include "MainQueue.h"
#include "Path_Help.h"
#include "PlatForm_Manager.h"
#include "PlatformException.h"
#include "PlatformScreens.h"
#include "PlatformServices.h"
#include "ResourceUpdater.h"
#include "StatisticsDelegate.h"
#include "TalvokDelegate.h"
#include "ZVCommonData.h"
#include "ZVCommonUtils.h"
#include "ZVUserSession.h"
#include "ZVWebApi.h"
#include "ZVWebApiConstants.h"
#include "http/ZVHttpMethod.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCFileSystem.h"

namespace {

// Written only after activation returns, so the activation request repeats at each Init until one
// succeeds.
const char* const kFirstStartKey = "FirstStart";
const char* const kInitError = "init error";
const char* const kVersionFileError = "version文件错误";
const char* const kResFolderError = "res创建失败";
const char* const kNetworkTip = "网络连接错误";
const char* const kFetchingUser = "获取用户信息";
// The log text for kAutoLoginPauseTime; the two must be changed together.
const char* const kAutoLoginPause = "2.0 s";
constexpr std::chrono::milliseconds kAutoLoginPauseTime(2000);
// A fixed-frame run waits out the automatic login, its pause and its call whole.
static_assert(MainQueue::kBackgroundWaitLimit >
                  std::chrono::seconds(ZVHttpMethod::kTotalLimitSeconds) + kAutoLoginPauseTime,
              "fixed frames stop waiting before an account-server call may end");
// Documents version files are a few digits; anything longer is no version file.
const size_t kMaxVersionFileBytes = 4096;

// True for any path stat can reach, so a folder counts too.
bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Walks lead bytes: below 0x80 takes no continuation bytes, 0xC2–0xDF takes one, 0xE0–0xEF two,
// 0xF0–0xF4 three, and any other lead (0x80–0xC1, 0xF5 and up) is rejected. For example, C3 A9
// gives length 1; A9 & 0xC0 is 0x80, so i moves on by 2. An empty string passes.
bool isUtf8Text(const std::string& bytes)
{
    // Decoding "%" escapes is not wanted here; only the byte rules matter.
    for (size_t i = 0; i < bytes.size();)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t length = c < 0x80 ? 0 : (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2
                                                                 : (c >= 0xF0 && c <= 0xF4) ? 3
                                                                                            : 4;
        // bytes.size() - i - 1 is what remains after the lead byte. A sequence cut off at the end,
        // such as a lone E2, fails here before any read past the end.
        if (length == 4 || bytes.size() - i - 1 < length)
        {
            return false;
        }
        for (size_t k = 1; k <= length; ++k)
        {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
            {
                return false;
            }
        }
        i += length + 1;
    }
    return true;
}

// The version number of a file, by the integer-prefix rule; false when the file is no
// readable UTF-8 text (a folder, a missing file, other bytes).
bool readVersionFile(const std::string& path, int* version)
{
    std::string text;
    if (!lantern::CCFileSystem::readFileStart(path, kMaxVersionFileBytes, text) || !isUtf8Text(text))
    {
        return false;
    }
    *version = JSONUtils::readInteger(CSJson::Value(text));
    return true;
}

[[noreturn]] void throwInitError(const char* reason)
{
    throw PlatformException(kInitError, reason);
}

TalvokDelegate* nowDelegate()
{
    return TalvokDelegate::GetNowDelegate();
}

}

void BusinessManager::Init()
{
    m_state = kStateInitialising;
    // A missing flag means activation has not yet succeeded on this install.
    if (!ZVCommonUtils::getUserDefaultsForKey(kFirstStartKey))
    {
        // Fire and forget: a failure is only logged and does not hold up start-up.
        BackgroundQueue::sharedQueue()->async([] {
            try
            {
                ZVWebApi().active();
                ZVCommonUtils::setUserDefaults("true", kFirstStartKey);
            }
            catch (const std::exception& e)
            {
                ZVCommonUtils::LogException(e);
            }
        });
    }
    // UnzipRes runs synchronously. A PlatformException from it leaves Init to the caller with
    // m_state still at initialising, and completeInit is never queued.
    UnzipRes([this] { completeInit(); });
}

void BusinessManager::UnzipRes(Task completion)
{
    const std::string documentsVersion = Path_Help::GetDocmentPath() + "/res/version";
    // Without a Documents version file the folder is always rebuilt. With one, both files must
    // read as numbers or start-up fails.
    if (exists(documentsVersion))
    {
        int documents = 0;
        int bundle = 0;
        if (!readVersionFile(documentsVersion, &documents) ||
            !readVersionFile(Path_Help::GetAppPath("res/version"), &bundle))
        {
            throwInitError(kVersionFileError);
        }
        // Only a newer bundle rebuilds. For example, Documents 3 and bundle 5 rebuilds, while 5
        // and 5, or 6 and 5, keep the folder.
        if (bundle > documents)
        {
            refreshDocRes();
        }
    }
    else
    {
        refreshDocRes();
    }
    // Posted rather than called, so completeInit runs on a later main-queue turn after Init has
    // returned.
    MainQueue::sharedQueue()->post(std::move(completion));
}

int BusinessManager::refreshDocRes()
{
    const std::string res = Path_Help::GetDocmentPath() + "/res";
    // An existing folder must be removed before it is made again; a failure of either step ends
    // start-up.
    if ((exists(res) && !lantern::CCClientFiles::removeTree(res)) || !lantern::CCClientFiles::makeFolders(res))
    {
        lantern::CCLog("can not make %s again", res.c_str());
        throwInitError(kResFolderError);
    }
    std::string version;
    // Only the bundle's version file is copied, so the next UnzipRes sees equal versions and keeps
    // the folder.
    if (!lantern::CCFileSystem::readRegularFile(Path_Help::GetAppPath("res/version"),
                                                lantern::CCFileUtils::kMaxFileDataSize, version) ||
        !lantern::CCClientFiles::write(res + "/version", version.data(), version.size()))
    {
        lantern::CCLog("can not copy the bundle's res/version");
        throwInitError(kVersionFileError);
    }
    // Never returns anything but 0; every failure throws instead.
    return 0;
}

void BusinessManager::completeInit()
{
    // The Documents version is read only after UnzipRes may have rewritten it.
    ZVCommonUtils::readDocVersion();
    PlatformServices::statistics().onEventActionID("3");
    Init_PlatformCallBack();
    if (TalvokDelegate* delegate = nowDelegate())
    {
        delegate->initConnection();
    }
    // Lifts the interaction block that Platform_Manager::didFinishLaunching set at launch.
    PlatformServices::screens().setRootInteraction(true);
}

void BusinessManager::AsyncAutoLogin(const std::string& authValue, int authValueType, const std::string& accessToken,
                                     const std::string& appId, bool showProgress, Task success, Task fail)
{
    PlatformServices::statistics().onEventActionID("6");
    if (showProgress)
    {
        // The root view takes no touches while the overlay is up; closeOverlay undoes both steps
        // only when they were taken.
        PlatformServices::screens().setRootInteraction(false);
        PlatformServices::screens().showProgress(kFetchingUser);
    }
    auto closeOverlay = [showProgress] {
        if (showProgress)
        {
            PlatformServices::screens().closeProgress();
            PlatformServices::screens().setRootInteraction(true);
        }
    };
    // Everything is captured by value, because the lambda outlives this call and the caller's
    // strings.
    BackgroundQueue::sharedQueue()->async([=] {
        lantern::CCLog("automatic login after a pause of %s", kAutoLoginPause);
        // The pause blocks a background-queue thread, not the main thread.
        std::this_thread::sleep_for(kAutoLoginPauseTime);
        try
        {
            const CSJson::Value reply = ZVWebApi().autoLoginWithAuthValue(authValue, authValueType, accessToken, appId);
            // The statistics facade is a main-thread object like the screens.
            MainQueue::sharedQueue()->post([=] {
                PlatformServices::statistics().onEventActionID("11");
                closeOverlay();
                // Goes through shared() rather than this, as the task runs on a later main-queue
                // turn.
                const std::string failure = BusinessManager::shared()->HandleLoginReply(reply);
                // An empty failure text means the reply was applied. The chosen task may be empty,
                // hence the check.
                Task then = failure.empty() ? success : fail;
                if (then)
                {
                    then();
                }
            });
        }
        catch (const std::exception& e)
        {
            ZVCommonUtils::LogException(e);
            // A server call that throws never reaches HandleLoginReply, so the state and session
            // stay as they were.
            MainQueue::sharedQueue()->post([=] {
                closeOverlay();
                if (fail)
                {
                    fail();
                }
            });
        }
    });
}

void BusinessManager::DealLoginInfo(const CSJson::Value& reply)
{
    // Reading the whole reply first means a malformed reply throws before the updater, the area
    // list or the session change.
    const LoginReply login = LoginReply::read(reply);
    PlatformServices::updater().setUpdateInfo(login.update);
    m_gameAreas = login.gameAreas;
    ZVUserSession* session = ZVUserSession::sharedInstance();
    session->setUserId(login.userId);
    session->setAccessToken(login.accessToken);
    session->setSdkUserId(login.sdkUserId);
    session->setSdkUsername(login.sdkUsername);
    session->setAuthValue(login.authValue);
    session->setAuthValueType(login.authValueType);
    // The session is persisted after every setter has run, so a partial session is never written.
    session->persistSession();
    // The first login after start-up goes through the update check, which leads on to StartGame. A
    // later login, such as one after logging out, only turns the engine's touches back on.
    if (m_state == kStateInitialising)
    {
        PlatformServices::screens().setRootInteraction(false);
        PlatformServices::updater().checkUpdate(&BusinessManager::StartGame);
    }
    else
    {
        PlatformServices::engine().setRootViewTouchEnable(true);
    }
    m_state = kStateRunning;
}

std::string BusinessManager::HandleLoginReply(const CSJson::Value& reply)
{
    try
    {
        DealLoginInfo(reply);
        return std::string();
    }
    catch (const std::exception& e)
    {
        // A reply that can not be read is a failed login, never the end of the client.
        ZVCommonUtils::LogException(e);
        const std::string reason = e.what();
        // Empty means success to callers, so an exception with an empty what() still has to come
        // back as non-empty.
        return reason.empty() ? std::string("error") : reason;
    }
}

void BusinessManager::StartGame()
{
    PlatformServices::screens().showGameView();
    PlatformServices::screens().setRootInteraction(true);
    // The delegate is fetched once, and both of its calls are skipped when none is set.
    TalvokDelegate* delegate = nowDelegate();
    if (delegate)
    {
        delegate->onGameViewInited();
    }
    PlatformServices::engine().run();
    if (delegate)
    {
        delegate->playVideo();
    }
}

void BusinessManager::exit()
{
    Platform_Manager::sharePlatformManager()->ExitAppliaction();
}

void BusinessManager::RunCallBack()
{
    // Does nothing when no callback is set.
    if (m_callBack)
    {
        m_callBack();
    }
}

std::string BusinessManager::onAreaSelected(int areaId)
{
    // In the logged-out state no server call is made. The delegate is asked to log in, and the
    // empty result tells the game nothing was chosen.
    if (m_state == kStateLoggedOut)
    {
        if (TalvokDelegate* delegate = nowDelegate())
        {
            delegate->login();
        }
        return std::string();
    }
    try
    {
        ZVUserSession* session = ZVUserSession::sharedInstance();
        // The area id is stored in the session before the role request is made.
        session->setAreaId(areaId);
        const CSJson::Value reply = ZVWebApi().getRoleInfo();
        session->setRoleId(LoginReply::text(reply, ROLEID));
        session->setRoleName(LoginReply::text(reply, ROLENAME));
        const std::string account = session->values().authValue.value_or(std::string());
        const std::string roleName = LoginReply::text(reply, ROLENAME).value_or(std::string());
        StatisticsDelegate& statistics = PlatformServices::statistics();
        statistics.setServer(std::to_string(areaId));
        statistics.setRoleId(LoginReply::text(reply, ROLEID).value_or(std::string()));
        statistics.setRoleName(roleName);
        statistics.setAccountId(account);
        statistics.onLogin(account);
        // A reply with no role name is reported to statistics as a new registration as well as a
        // login.
        if (roleName.empty())
        {
            statistics.onRegister(account);
        }
        CSJson::Value role(CSJson::objectValue);
        // All three keys must be present and non-null. The first one missing throws, which reaches
        // the catch below: a tip is shown and an empty string returned.
        for (const char* key : {ROLEID, ROLENAME, LOGINSIGN})
        {
            if (!reply.isMember(key) || reply[key].isNull())
            {
                throw PlatformException("role error", std::string("the role reply has no ") + key);
            }
            role[key] = reply[key];
        }
        // Returns the role as JSON text, or empty when it cannot be written. Empty means failure
        // to the game either way.
        return JSONUtils::fromJSONWithObject(role).value_or(std::string());
    }
    catch (const std::exception& e)
    {
        ZVCommonUtils::LogException(e);
        PlatformServices::screens().showTip(kNetworkTip);
        return std::string();
    }
}

int BusinessManager::ChekcRoleName(const char* name)
{
    if (!name)
    {
        lantern::CCLog("role name check without a name");
        return 0;
    }
    try
    {
        // Acceptance is the call returning without an exception; the statistics role name changes
        // only then.
        ZVWebApi().checkRoleName(name);
        PlatformServices::statistics().setRoleName(name);
        return 1;
    }
    catch (const std::exception& e)
    {
        ZVCommonUtils::LogException(e);
        return 0;
    }
}

std::string BusinessManager::serverPipeline(const char* path)
{
    if (!path)
    {
        return std::string();
    }
    try
    {
        // Empty for a null path, an absent pipeline or a failed request alike.
        return ZVWebApi().serverPipelineForURL(path).value_or(std::string());
    }
    catch (const std::exception& e)
    {
        ZVCommonUtils::LogException(e);
        return std::string();
    }
}

void BusinessManager::showAnnounce(int x, int y, int width, int height, bool vbar, bool hbar, int areaId, int type)
{
    const ZVCommonData::Values common = ZVCommonData::sharedInstance()->values();
    // Absent common values become empty text. For area 7 and type 2, the query ends with
    // "&area=7&channel=…&announceType=2".
    const std::string url = common.host.value_or(std::string()) + HTTP_ANNOUNCE_URL +
                            "?gameCode=" + common.gameCode.value_or(std::string()) +
                            "&site=" + common.site.value_or(std::string()) + "&area=" + std::to_string(areaId) +
                            "&channel=" + common.channel.value_or(std::string()) +
                            "&announceType=" + std::to_string(type);
    Platform_Manager::sharePlatformManager()->ShowWebView(url, x, y, width, height, vbar, hbar);
}

void BusinessManager::openMemberCenter()
{
    if (TalvokDelegate* delegate = nowDelegate())
    {
        delegate->EnterPlatformCenter();
    }
}

void BusinessManager::CloseWebView()
{
    Platform_Manager::sharePlatformManager()->CloseWebView();
}

void BusinessManager::reset()
{
    // m_state goes back to none, which is neither initialising nor logged out, so DealLoginInfo
    // only turns touches on until Init runs again.
    m_state = kStateNone;
    m_gameAreas.clear();
    m_callBack = nullptr;
}
