#ifndef TALVOK_PLATFORM_MANAGER_H
#define TALVOK_PLATFORM_MANAGER_H

// The screen side of the platform layer: the launch steps of the application delegate,
// the start-up sequence (splash delays on the frame clock, the network check) and the end
// of the application; the alerts with their one handler, the web views the game places
// over its screen, the web page screen, the share sheet and the share report; the
// resource update's polling and progress. Main thread unless said.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Platform_Manager
{
public:
    static Platform_Manager* sharePlatformManager();

    // The platform's part of the application delegate's launch.
    void didFinishLaunching();
    void Start();
    // Also run by the retry button of the network alert.
    void Init();
    // Ends the client with status 0 through the engine host, so that its teardown runs.
    void ExitAppliaction();

    bool isInit() const { return m_isInit; }

    // --- Alerts, web views, web page screen and share sheet.

    // The tags the one alert handler tells the alerts and the sheet apart by.
    enum AlertTag
    {
        kTagNone = 0,
        kTagNetwork = 1,
        kTagCloseApplication = 2,
        kTagForcedUpdate = 4,
        kTagOptionalUpdate = 5,
        kTagShareSheet = 11,
    };

    // An embedded web view: the page and its frame in points.
    struct WebView
    {
        std::string url;
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
        bool showVerticalBar = false;
        bool showHorizontalBar = false;
    };

    void alertNetTip();
    void alertApplicationCloseTip(const std::string& message);
    void alertTip(const std::string& message);
    // The update alerts the updater shows; their buttons reach the handler below.
    void alertForcedUpdate();
    void alertOptionalUpdate();
    void alertViewClickedButtonAtIndex(int tag, int buttonIndex);
    void actionSheetClickedButtonAtIndex(int tag, int buttonIndex);

    // The frame comes in pixels of the screen. A web view already open stays on screen but
    // is no longer the manager's.
    void ShowWebView(const std::string& url, int x, int y, int width, int height, bool showVB, bool showHB);
    void CloseWebView();
    // The current web view, or null.
    const WebView* webView() const { return m_webView; }
    // Every web view on screen, oldest first.
    std::vector<WebView> webViewsOnScreen() const;

    // Presents the web page screen for the address with the player's data appended.
    void openWebpage(const std::string& url);

    void onShareType(int type, const std::string& url, const std::string& icon, const std::string& title,
                     const std::string& content);
    // Reports the share to the account server in the background; failures are logged only.
    void onShareSuccess();

    // Entry index of the property list's "Text_Set"; nothing outside it.
    std::optional<std::string> GetInfoTextByIndex(int index) const;

    int shareType() const { return m_shareType; }
    void setShareType(int type) { m_shareType = type; }
    const std::string& shareUrl() const { return m_shareUrl; }
    void setShareUrl(const std::string& url) { m_shareUrl = url; }
    const std::string& shareIcon() const { return m_shareIcon; }
    void setShareIcon(const std::string& icon) { m_shareIcon = icon; }
    const std::string& shareTitle() const { return m_shareTitle; }
    void setShareTitle(const std::string& title) { m_shareTitle = title; }
    const std::string& shareContent() const { return m_shareContent; }
    void setShareContent(const std::string& content) { m_shareContent = content; }

    // --- End of the alerts and share block.

    // Back to the state at process start (tests).
    void reset();

    // ---- The resource update's polling and progress ----------------------------------
    // Shows the download view, then polls the update every 0.1 s and rotates the tips
    // every 15.0 s on the frame clock until it finishes or fails.
    void NetThreadStart();
    void NetThreadloop();
    void SetDownTips();
    // Any thread: the number goes to the login screen on the main thread. From a worker it
    // is handed over only when it changed, and the worker never waits for a frame: the
    // next frame shows the latest number handed over.
    void SetProgressNum(int number);
    // Worker thread: the unpacking text, without waiting, after the numbers handed over
    // before it and before those handed over after it.
    void StartZipUpdate();
    // Worker thread: progress inside the archive being unpacked, as overall progress.
    void UpdateZipNum(int percent);
    // Worker thread: archives to unpack and unpacked so far.
    void setZipCounts(int zipNum, int nowNum);
    int ZipNum() const { return m_zipNum.load(); }
    int NowNum() const { return m_nowNum.load(); }
    // Any thread: workers' numbers are dropped (the end of a run) until a worker starts
    // handing them over again, from the main thread.
    void stopProgress();
    void startProgress();

    // The route that unpacks once the downloads have all ended, offered but not started.
    void ThreadStart();
    void Threadloop();
    void SetIsInThread(bool inThread) { m_isInThread = inThread; }
    bool IsInThread() const { return m_isInThread; }
    void NetUpdate();

private:
    void netThreadloop(uint64_t generation);
    void downTips(uint64_t generation);
    bool pollEnded(uint64_t generation);

    void showAlert(int tag, const std::string& message, const std::vector<std::string>& buttons);

    bool m_isInit = false;

    // Alerts, web views and share sheet.
    std::vector<std::unique_ptr<WebView>> m_webViewsOnScreen;
    WebView* m_webView = nullptr;
    int m_shareType = 0;
    std::string m_shareUrl;
    std::string m_shareIcon;
    std::string m_shareTitle;
    std::string m_shareContent;

    // ---- The resource update's polling and progress ----------------------------------
    std::thread::id m_mainThread;
    // Pollers of an earlier update drop out when a new one starts.
    uint64_t m_pollGeneration = 0;
    bool m_isInThread = false;
    std::atomic<int> m_zipNum{0};
    std::atomic<int> m_nowNum{0};
    std::mutex m_progressMutex;
    // The latest number a worker handed over, and whether a task to show it is queued.
    int m_progressNumber = -1;
    bool m_progressQueued = false;
    // Moves on at each switch of the view, so that a task queued before it shows nothing.
    uint64_t m_progressStage = 0;
    bool m_progressStopped = false;
};

#endif
