#ifndef TALVOK_DOWNLOADMANAGER_H
#define TALVOK_DOWNLOADMANAGER_H

// The application and resource update after a login: the login reply's update
// information, the application-update alerts, and the patches downloaded one after another
// on a worker thread into the update's own folder, then applied over Documents whole or
// not at all as one PatchSet, before the completion starts the game. Any failure leaves
// Documents and the version as they were and offers "重试" or "退出". The worker hands its
// progress to the screen without waiting for a frame; in fixed frames it goes a step a frame
// (the main queue's pace). Main thread unless said.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HUpdateInfo.h"
#include "ResourceUpdater.h"

class DownLoadManager : public ResourceUpdater
{
public:
    static const int kUpdateFailedTipViewTag = 3;
    static const size_t kMaxPatches = 64;

    static DownLoadManager* shared();

    DownLoadManager();
    // Cancels and joins the worker.
    ~DownLoadManager() override;
    DownLoadManager(const DownLoadManager&) = delete;
    DownLoadManager& operator=(const DownLoadManager&) = delete;

    void checkUpdate(std::function<void()> callback) override;
    // The application-update alerts (Platform_Manager's) come first when a build is offered.
    void checkGameUpdate(std::function<void()> callback) override;
    // Records the install address of the new build and logs it; nothing opens it here.
    void updateAPP() override;
    // 0 while the update runs; once finished, runs the stored callback once and returns 1.
    int UpdteFinish();
    std::string Getromdomstr();
    // Whether the worker is downloading or unpacking (the pollers stop otherwise).
    bool updateRunning() const { return m_running.load(); }

    // The worker's steps.
    void StartDownLoad();
    void UpdateOnePatch();
    void UnZipGamePath();
    // The unpack alone, for the route that waits for the downloads itself; the callback
    // runs on the main thread once it has finished.
    void StartUnZip();

    // The overall percentage of item index of count with percent done inside it.
    static int OverallProgress(int count, int index, int percent);

    // Cancels the worker, waits for it and forgets the update (the end of a run, tests).
    void reset();

    bool appNeedUpdate() const { return updateInfo().appNeedUpdate; }
    bool appUpdateRequired() const { return updateInfo().appUpdateRequired; }
    bool resourceNeedUpdate() const { return updateInfo().resourceNeedUpdate; }
    bool resourceUpdateRequired() const { return updateInfo().resourceUpdateRequired; }
    int appVerCode() const { return updateInfo().appVerCode; }
    const std::string& appVerDesc() const { return updateInfo().appVerDesc; }
    const std::string& appVerName() const { return updateInfo().appVerName; }
    const std::optional<HUpdateInfo>& appUpdateInfo() const { return updateInfo().appUpdateInfo; }
    const std::vector<HUpdateInfo>& patchList() const { return updateInfo().patchList; }
    const std::vector<std::string>& tipList() const { return updateInfo().tipList; }
    bool allDownloaded() const { return m_allDownloaded.load(); }
    bool updateFinished() const { return m_updateFinished.load(); }
    // The address updateAPP was asked to open last.
    const std::string& openedAddress() const { return m_openedAddress; }

private:
    enum class Route
    {
        Whole,
        UnzipOnly
    };
    void startWorker(Route route);
    void runWorker();
    // Sets the cancel flag, lets a paced worker see it and waits for the worker to end.
    void cancelWorker();
    bool downloadAll();
    // Empty when every archive reached Documents, else why not.
    std::string unpackAll();
    // Where the patch at index is downloaded to.
    std::string downloadPath(const HUpdateInfo& patch) const;
    void finish();
    void fail(const std::string& reason);
    void showFailure();
    void joinWorker();

    std::atomic<int> m_patchIndex{0};
    std::function<void()> m_finishCallback;
    std::atomic<bool> m_allDownloaded{false};
    std::atomic<bool> m_updateFinished{false};
    std::string m_openedAddress;

    // The worker reads only these, set before it starts.
    std::vector<HUpdateInfo> m_workPatches;
    Route m_route = Route::Whole;
    std::string m_workDocuments;
    bool m_lastDownloadOk = false;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelled{false};
    std::thread m_worker;
};

#endif
