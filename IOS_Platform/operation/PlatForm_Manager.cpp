/*
 * Runs the launch sequence and the platform's screens. didFinishLaunching leads to Start and then
 * to Init, each step optionally after a splash delay, and Init checks the network before handing
 * over to BusinessManager::Init. Alerts and the share sheet report clicks back through tag-keyed
 * handlers, and an alert handler re-runs Init while m_isInit is false. Web views are owned in
 * m_webViewsOnScreen, with m_webView pointing at the latest one. Update polling chains retire on a
 * generation counter, while progress numbers from other threads are merged under m_progressMutex
 * into at most one waiting main-queue task per stage.
 */
#include "PlatForm_Manager.h"

#include <algorithm>
#include <iterator>

#include "BackgroundQueue.h"
#include "BusinessManager.h"
#include "DownLoadManager.h"
#include "GameEngineHost.h"
#include "InfoPlist.h"
#include "MainQueue.h"
#include "NetUtils.h"
#include "PlatformScreens.h"
#include "PlatformServices.h"
#include "ResourceUpdater.h"
#include "StatisticsDelegate.h"
#include "TalvokDelegate.h"
#include "WechatManager.h"
#include "ZVCommonData.h"
#include "ZVCommonUtils.h"
#include "ZVUserSession.h"
#include "ZVWebApi.h"
#include "http/ZVHttpMethod.h"
#include "platform/CCCommon.h"

namespace {

// Used by both splash steps; with both plist entries present, Init runs about four seconds after
// launch.
const double kSplashSeconds = 2.0;

// Alerts, web views and share sheet.
const char* const kNetworkError = "网络连接错误";
const char* const kForcedUpdate = "发现新版本。本次更新为强制更新,建议您使用Wifi升级版本,否则软件将无法正常运行！";
const char* const kOptionalUpdate = "发现新版本，是否更新？";
const char* const kQuit = "退出";
const char* const kRetry = "重试";
const char* const kOk = "确定";
const char* const kLater = "稍后更新";
const char* const kUpdateNow = "立即更新";
const char* const kShareTo = "分享到：";
const char* const kShareScenes[] = {"会话", "朋友圈", "收藏"};
const char* const kCancel = "取消";
const char* const kTextSetKey = "Text_Set";
const int kFirstButton = 0;
const int kSecondButton = 1;

// The player's data the web page screen receives, each value escaped.
std::string playerQuery()
{
    const ZVUserSession::Values session = ZVUserSession::sharedInstance()->values();
    const ZVCommonData::Values common = ZVCommonData::sharedInstance()->values();
    const std::pair<const char*, std::string> fields[] = {
        {"accessToken", session.accessToken.value_or(std::string())},
        {"roleId", ZVUserSession::sharedInstance()->roleId().value_or(std::string())},
        {"roleName", session.roleName.value_or(std::string())},
        {"gameCode", common.gameCode.value_or(std::string())},
        {"area", std::to_string(ZVUserSession::sharedInstance()->areaId())},
        {"site", common.site.value_or(std::string())},
        {"channel", common.channel.value_or(std::string())},
    };
    std::string query;
    // Joins the fields in array order, with '&' before each but the first, giving
    // "accessToken=…&roleId=…&…&channel=…". Only the values are escaped; the names are written as
    // they are.
    for (const auto& field : fields)
    {
        query += query.empty() ? "" : "&";
        query += field.first;
        query += "=" + ZVHttpMethod::encodeToPercentEscapeString(field.second);
    }
    return query;
}

}

Platform_Manager* Platform_Manager::sharePlatformManager()
{
    // One manager per process; the static is built on first call.
    static Platform_Manager s_manager;
    return &s_manager;
}

void Platform_Manager::didFinishLaunching()
{
    TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate();
    // Touches stay off until BusinessManager::completeInit turns them back on.
    PlatformServices::screens().setRootInteraction(false);
    if (delegate)
    {
        delegate->setGameInfoDataSource();
    }
    PlatformServices::statistics().onStart();
    if (InfoPlist::applicationPlist().flag("Login Logo"))
    {
        PlatformServices::screens().changeBgFrame("Login_Logo");
        // The lambda captures this, which the process-wide static keeps alive.
        MainQueue::sharedQueue()->postAfter(kSplashSeconds, [this] { Start(); });
        return;
    }
    Start();
}

void Platform_Manager::Start()
{
    ZVCommonData::sharedInstance()->initData();
    PlatformServices::statistics().didFinishLaunchingWithOptions();
    if (TalvokDelegate* delegate = TalvokDelegate::GetNowDelegate())
    {
        delegate->didFinishLaunchingWithOptions();
    }
    PlatformServices::statistics().onEventActionID("1");
    PlatformServices::statistics().onEventActionID("2");
    // Its presence counts, whatever its value.
    if (InfoPlist::applicationPlist().has("Show Talvok Splash"))
    {
        MainQueue::sharedQueue()->postAfter(kSplashSeconds, [this] { Init(); });
        return;
    }
    Init();
}

void Platform_Manager::Init()
{
    // Cleared first, so an alert raised by the network check below retries Init when dismissed.
    m_isInit = false;
    // The web view open before is left where it is.
    m_webView = nullptr;
    PlatformServices::screens().changeBgFrame("Login_Bg");
    PlatformServices::screens().enableLoginBtn(ZVCommonData::sharedInstance()->btnLoginAfterInit());
    // With no network the alert is the only way on: Retry with a connection falls through to the
    // Init retry in alertViewClickedButtonAtIndex.
    if (!NetUtils::isConnectedToNetwork())
    {
        alertNetTip();
        return;
    }
    // Set before BusinessManager::Init, so alert handlers no longer re-run Init from here on.
    m_isInit = true;
    BusinessManager::shared()->Init();
}

void Platform_Manager::ExitAppliaction()
{
    PlatformServices::engine().exitApplication();
}

void Platform_Manager::reset()
{
    m_isInit = false;
    // Bumping the generation makes any running poll or tip chain stop at its next check.
    ++m_pollGeneration;
    m_isInThread = false;
    m_zipNum.store(0);
    m_nowNum.store(0);
    m_webViewsOnScreen.clear();
    m_webView = nullptr;
    m_shareType = 0;
    m_shareUrl.clear();
    m_shareIcon.clear();
    m_shareTitle.clear();
    m_shareContent.clear();
}

// --- Alerts, web views, web page screen and share sheet.

void Platform_Manager::showAlert(int tag, const std::string& message, const std::vector<std::string>& buttons)
{
    // The tag is captured so that one handler can tell every alert apart.
    PlatformServices::screens().showAlert(tag, message, buttons, [this, tag](int buttonIndex) {
        alertViewClickedButtonAtIndex(tag, buttonIndex);
    });
}

void Platform_Manager::alertNetTip()
{
    showAlert(kTagNetwork, kNetworkError, {kQuit, kRetry});
}

void Platform_Manager::alertApplicationCloseTip(const std::string& message)
{
    showAlert(kTagCloseApplication, message, {kOk});
}

void Platform_Manager::alertTip(const std::string& message)
{
    showAlert(kTagNone, message, {kOk});
}

void Platform_Manager::alertForcedUpdate()
{
    showAlert(kTagForcedUpdate, kForcedUpdate, {kLater, kUpdateNow});
}

void Platform_Manager::alertOptionalUpdate()
{
    showAlert(kTagOptionalUpdate, kOptionalUpdate, {kLater, kUpdateNow});
}

void Platform_Manager::alertViewClickedButtonAtIndex(int tag, int buttonIndex)
{
    switch (tag)
    {
    // Quit exits. Retry with the network still down shows the same alert again. Retry with the
    // network back breaks out to the Init retry below.
    case kTagNetwork:
        if (buttonIndex == kFirstButton)
        {
            ExitAppliaction();
            return;
        }
        if (buttonIndex == kSecondButton && !NetUtils::isConnectedToNetwork())
        {
            alertNetTip();
            return;
        }
        break;
    case kTagForcedUpdate:
        // Either button exits; only the second one opens the update first.
        if (buttonIndex == kFirstButton || buttonIndex == kSecondButton)
        {
            if (buttonIndex == kSecondButton)
            {
                PlatformServices::updater().updateAPP();
            }
            ExitAppliaction();
            return;
        }
        break;
    case kTagOptionalUpdate:
        if (buttonIndex == kSecondButton)
        {
            PlatformServices::updater().updateAPP();
            ExitAppliaction();
            return;
        }
        // Later starts the game-update check, which leads to StartGame, and still goes on to the
        // Init check below.
        if (buttonIndex == kFirstButton)
        {
            PlatformServices::updater().checkGameUpdate(&BusinessManager::StartGame);
        }
        break;
    case kTagCloseApplication:
        ExitAppliaction();
        return;
    default:
        break;
    }
    // Reached by every path that breaks, including a tag of kTagNone. m_isInit is false only when
    // Init stopped at the network check, or after reset.
    if (!m_isInit)
    {
        Init();
    }
}

void Platform_Manager::ShowWebView(const std::string& url, int x, int y, int width, int height, bool showVB,
                                   bool showHB)
{
    // Pixel arguments become screen points; for example, x 200 at scale 2 becomes 100.
    const float scale = static_cast<float>(PlatformServices::screens().mainScreen().scale());
    std::unique_ptr<WebView> view(new WebView);
    view->url = url;
    view->x = static_cast<float>(x) / scale;
    view->y = static_cast<float>(y) / scale;
    view->width = static_cast<float>(width) / scale;
    view->height = static_cast<float>(height) / scale;
    view->showVerticalBar = showVB;
    view->showHorizontalBar = showHB;
    // m_webView points into the object the list owns, and only at the latest view; earlier ones
    // stay listed.
    m_webView = view.get();
    m_webViewsOnScreen.push_back(std::move(view));
    lantern::CCLog("webview: %s", url.c_str());
}

void Platform_Manager::CloseWebView()
{
    // With no current view, nothing is closed, even when older views are still listed.
    if (!m_webView)
    {
        return;
    }
    for (auto view = m_webViewsOnScreen.begin(); view != m_webViewsOnScreen.end(); ++view)
    {
        if (view->get() == m_webView)
        {
            // Erasing frees the view, so m_webView is cleared right after.
            m_webViewsOnScreen.erase(view);
            break;
        }
    }
    m_webView = nullptr;
}

// Returns copies, so callers never hold pointers into the owned list.
std::vector<Platform_Manager::WebView> Platform_Manager::webViewsOnScreen() const
{
    std::vector<WebView> views;
    for (const std::unique_ptr<WebView>& view : m_webViewsOnScreen)
    {
        views.push_back(*view);
    }
    return views;
}

void Platform_Manager::openWebpage(const std::string& url)
{
    // A url without '?' gets "?" before the player query; one that already has a query gets "&".
    const char* separator = url.find('?') == std::string::npos ? "?" : "&";
    PlatformServices::screens().presentWebPage(url + separator + playerQuery());
}

void Platform_Manager::onShareType(int type, const std::string& url, const std::string& icon,
                                   const std::string& title, const std::string& content)
{
    // Kept because the choice arrives later, through the sheet's callback.
    m_shareType = type;
    m_shareUrl = url;
    m_shareIcon = icon;
    m_shareTitle = title;
    m_shareContent = content;
    // The buttons are the three scenes followed by cancel, so indexes 0–2 are scenes and 3 is
    // cancel.
    std::vector<std::string> buttons(std::begin(kShareScenes), std::end(kShareScenes));
    buttons.push_back(kCancel);
    PlatformServices::screens().showActionSheet(kTagShareSheet, kShareTo, buttons, [this](int buttonIndex) {
        actionSheetClickedButtonAtIndex(kTagShareSheet, buttonIndex);
    });
}

void Platform_Manager::actionSheetClickedButtonAtIndex(int tag, int buttonIndex)
{
    const int sceneCount = static_cast<int>(std::size(kShareScenes));
    // The cancel button, and the sheet dismissed without a choice, share nothing.
    if (tag != kTagShareSheet || buttonIndex < 0 || buttonIndex >= sceneCount)
    {
        return;
    }
    // The button index is passed on as the scene index.
    WechatManager::sharedInstance()->shareForType(m_shareType, m_shareUrl, m_shareIcon, m_shareTitle,
                                                  m_shareContent, buttonIndex);
}

void Platform_Manager::onShareSuccess()
{
    // Fire and forget: a failed report is only logged.
    BackgroundQueue::sharedQueue()->async([] {
        try
        {
            ZVWebApi().shareSuccess();
        }
        catch (const std::exception& e)
        {
            ZVCommonUtils::LogException(e);
        }
    });
}

std::optional<std::string> Platform_Manager::GetInfoTextByIndex(int index) const
{
    // Empty when the plist has no text at that index under "Text_Set".
    return InfoPlist::applicationPlist().textAt(kTextSetKey, index);
}

// --- End of the alerts and share block.

// ---- The resource update's polling and progress --------------------------------------

namespace {

// How often the update state is checked.
const double kPollSeconds = 0.1;
// How often the download tip text is replaced.
const double kTipSeconds = 15.0;

}

void Platform_Manager::NetThreadStart()
{
    // A new generation makes the tasks of an older chain stop. For example, with chain 4 running,
    // this makes 5, and chain 4's next task sees the mismatch and ends.
    const uint64_t generation = ++m_pollGeneration;
    PlatformServices::screens().showDownLoad();
    MainQueue::sharedQueue()->postAfter(kPollSeconds, [this, generation] { netThreadloop(generation); });
    // The first tip shows at once; later ones follow every kTipSeconds.
    downTips(generation);
}

void Platform_Manager::NetThreadloop()
{
    // Uses the current generation, so a chain started here ends together with the current one.
    netThreadloop(m_pollGeneration);
}

void Platform_Manager::SetDownTips()
{
    downTips(m_pollGeneration);
}

void Platform_Manager::netThreadloop(uint64_t generation)
{
    // Only reschedules itself every 0.1 s while the update is running. Its end is what stops the
    // chain.
    if (!pollEnded(generation))
    {
        MainQueue::sharedQueue()->postAfter(kPollSeconds, [this, generation] { netThreadloop(generation); });
    }
}

void Platform_Manager::downTips(uint64_t generation)
{
    if (pollEnded(generation))
    {
        return;
    }
    PlatformServices::screens().setDownTips(DownLoadManager::shared()->Getromdomstr());
    MainQueue::sharedQueue()->postAfter(kTipSeconds, [this, generation] { downTips(generation); });
}

bool Platform_Manager::pollEnded(uint64_t generation)
{
    if (generation != m_pollGeneration)
    {
        return true;
    }
    DownLoadManager* update = DownLoadManager::shared();
    // Ends on a stale generation, on UpdteFinish() returning 1, or when the update has stopped
    // running.
    return update->UpdteFinish() == 1 || !update->updateRunning();
}

void Platform_Manager::SetProgressNum(int number)
{
    uint64_t stage = 0;
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        if (m_progressStopped)
        {
            return;
        }
        // m_mainThread is recorded by startProgress. Until then it is a default std::thread::id,
        // which matches no thread, so every call takes the queued path.
        if (std::this_thread::get_id() == m_mainThread)
        {
            m_progressNumber = number;
            PlatformServices::screens().setNumber(number);
            return;
        }
        // The screen changes at most once a percent: a number shown already, or one a queued
        // task will show, costs nothing more.
        if (number == m_progressNumber)
        {
            return;
        }
        m_progressNumber = number;
        // Numbers from other threads merge. For example, 10, 11 and 12 arriving before the task
        // runs: 10 queues it, 11 and 12 only overwrite the number, and the task shows 12.
        if (m_progressQueued)
        {
            return;
        }
        m_progressQueued = true;
        // The stage is captured so the task can tell whether StartZipUpdate took its number over.
        stage = m_progressStage;
    }
    // Posted outside the lock; the task reads the newest number when it runs.
    MainQueue::sharedQueue()->post([this, stage] {
        int latest = 0;
        {
            std::lock_guard<std::mutex> lock(m_progressMutex);
            // The unpacking text took over this task's number and showed it before itself.
            if (stage != m_progressStage)
            {
                return;
            }
            // Cleared before the stop check, so the next number can queue a fresh task.
            m_progressQueued = false;
            if (m_progressStopped)
            {
                return;
            }
            latest = m_progressNumber;
        }
        // The screen is updated outside the lock.
        PlatformServices::screens().setNumber(latest);
    });
}

void Platform_Manager::stopProgress()
{
    std::lock_guard<std::mutex> lock(m_progressMutex);
    // Numbers and waiting tasks show nothing until startProgress runs again.
    m_progressStopped = true;
}

void Platform_Manager::startProgress()
{
    // Must be called on the main thread, as it records the calling thread for SetProgressNum.
    std::lock_guard<std::mutex> lock(m_progressMutex);
    m_progressStopped = false;
    m_progressQueued = false;
    // -1 matches no percent, so the first number is always shown.
    m_progressNumber = -1;
    // Retires any task queued before this call.
    ++m_progressStage;
    m_mainThread = std::this_thread::get_id();
}

void Platform_Manager::StartZipUpdate()
{
    // The download's last number shows before the unpacking text and the unpacking's numbers
    // after it, however the frames fall: a task still waiting to show a number hands it over
    // to this one, and the next number, whatever it is, queues a task of its own behind it.
    int pending = -1;
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        if (m_progressQueued && !m_progressStopped)
        {
            pending = m_progressNumber;
        }
        m_progressQueued = false;
        m_progressNumber = -1;
        // A task queued earlier now sees a different stage and returns without showing anything;
        // its number travels on as pending.
        ++m_progressStage;
    }
    MainQueue::sharedQueue()->post([this, pending] {
        {
            std::lock_guard<std::mutex> lock(m_progressMutex);
            if (m_progressStopped)
            {
                return;
            }
        }
        // -1 means no number was waiting.
        if (pending >= 0)
        {
            PlatformServices::screens().setNumber(pending);
        }
        PlatformServices::screens().showUpdateUnZip();
    });
}

void Platform_Manager::UpdateZipNum(int percent)
{
    // Combines the archive count, the current archive and its percent through
    // DownLoadManager::OverallProgress.
    SetProgressNum(DownLoadManager::OverallProgress(m_zipNum.load(), m_nowNum.load(), percent));
}

void Platform_Manager::setZipCounts(int zipNum, int nowNum)
{
    // Atomic stores, read back by UpdateZipNum.
    m_zipNum.store(zipNum);
    m_nowNum.store(nowNum);
}

void Platform_Manager::ThreadStart()
{
    PlatformServices::screens().showUnZipRes();
    m_isInThread = true;
    MainQueue::sharedQueue()->postAfter(kPollSeconds, [this] { Threadloop(); });
}

// Polls every 0.1 s while m_isInThread is set. Once it is cleared, the update view is hidden and
// the business callback runs once.
void Platform_Manager::Threadloop()
{
    if (m_isInThread)
    {
        MainQueue::sharedQueue()->postAfter(kPollSeconds, [this] { Threadloop(); });
        return;
    }
    PlatformServices::screens().hideUpdateView();
    BusinessManager::shared()->RunCallBack();
}

void Platform_Manager::NetUpdate()
{
    // Polls every 0.1 s until every download is done, then starts unpacking exactly once.
    if (!DownLoadManager::shared()->allDownloaded())
    {
        MainQueue::sharedQueue()->postAfter(kPollSeconds, [this] { NetUpdate(); });
        return;
    }
    DownLoadManager::shared()->StartUnZip();
}
