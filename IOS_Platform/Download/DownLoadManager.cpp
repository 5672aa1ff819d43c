/*
 * Drives the resource update. checkUpdate either raises the application-update alerts or goes on
 * to checkGameUpdate, which resets the progress flags, stores the completion and starts a worker
 * thread on a copy of the patch list. The worker downloads each patch in turn with DownLoadNode,
 * then unpacks them all as one PatchSet; the StartUnZip route only unpacks. Results return to the
 * main thread through the main queue: finish marks the update finished, and fail shows the
 * quit-or-retry alert. The worker holds the main queue's pace from start to end, and cancelWorker
 * wakes it before joining.
 */
#include "DownLoadManager.h"

#include <filesystem>
#include <memory>
#include <random>

#include "DownLoadNode.h"
#include "Drosna.h"
#include "PatchSet.h"
#include "MainQueue.h"
#include "PlatForm_Manager.h"
#include "PlatformScreens.h"
#include "PlatformServices.h"
#include "StatisticsDelegate.h"
#include "TalvokThread.h"
#include "Talvok_Singleton.h"
#include "UpdateStaging.h"
#include "ZVCommonUtils.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCPlatformPaths.h"

using lantern::CCLog;

namespace {

const char* const kUpdateFailedMessage = "资源更新失败";
const char* const kQuitButton = "退出";
const char* const kRetryButton = "重试";

void sendEvent(const char* id)
{
    PlatformServices::statistics().onEventActionID(id);
}

}

DownLoadManager* DownLoadManager::shared()
{
    return Talvok_Singleton<DownLoadManager>::GetInstancePtr();
}

DownLoadManager::DownLoadManager()
{
    // The progress hand-over lives in the platform manager: built first, it goes last.
    Platform_Manager::sharePlatformManager();
}

DownLoadManager::~DownLoadManager()
{
    cancelWorker();
}

void DownLoadManager::checkUpdate(std::function<void()> callback)
{
    // No application build is offered, so the check goes straight to the resources.
    if (!appNeedUpdate())
    {
        checkGameUpdate(std::move(callback));
        return;
    }
    // The alert's answer goes to Platform_Manager's handler; the callback is not kept.
    Platform_Manager* manager = Platform_Manager::sharePlatformManager();
    if (appUpdateRequired())
    {
        manager->alertForcedUpdate();
        return;
    }
    manager->alertOptionalUpdate();
}

void DownLoadManager::checkGameUpdate(std::function<void()> callback)
{
    sendEvent("12");
    // Nothing to patch: the callback runs at once and no worker starts.
    if (patchList().empty())
    {
        if (callback)
        {
            callback();
        }
        sendEvent("14");
        return;
    }
    // A second request during a run is ignored, and its callback is never run.
    if (m_running.load())
    {
        CCLog("update: already running");
        return;
    }
    sendEvent("14");
    m_allDownloaded.store(false);
    m_patchIndex.store(0);
    m_updateFinished.store(false);
    m_finishCallback = std::move(callback);
    sendEvent("15");
    // Too many patches fail before any download, through the same alert as a failed update.
    if (patchList().size() > kMaxPatches)
    {
        CCLog("update: %zu patches, at most %zu are applied", patchList().size(), kMaxPatches);
        showFailure();
        return;
    }
    startWorker(Route::Whole);
    Platform_Manager::sharePlatformManager()->NetThreadStart();
}

void DownLoadManager::startWorker(Route route)
{
    // A finished earlier worker must be joined before the thread object is replaced; assigning to
    // a joinable std::thread terminates the program.
    joinWorker();
    // The worker gets its own copies of the list and the Documents root, so a later change to the
    // update information does not reach a running worker.
    m_workPatches = patchList();
    m_workDocuments = lantern::CCPlatformPaths::getDocumentsRoot();
    m_route = route;
    m_cancelled.store(false);
    m_running.store(true);
    Platform_Manager::sharePlatformManager()->startProgress();
    // Paced from here, so that the next fixed frame waits for the worker already.
    MainQueue::sharedQueue()->pace().enter();
    m_worker = std::thread(Talvok::_thread_t<DownLoadManager, &DownLoadManager::runWorker>, this);
}

void DownLoadManager::runWorker()
{
    if (m_route == Route::Whole)
    {
        StartDownLoad();
    }
    else
    {
        UnZipGamePath();
    }
    // Leaves the pace entered in startWorker, whichever route ran.
    MainQueue::sharedQueue()->pace().leave();
}

void DownLoadManager::cancelWorker()
{
    // The flag is set before the wake, so the woken worker sees it and stops.
    m_cancelled.store(true);
    if (m_worker.joinable())
    {
        MainQueue::sharedQueue()->pace().wakeWorkers();
    }
    Platform_Manager::sharePlatformManager()->stopProgress();
    joinWorker();
}

void DownLoadManager::joinWorker()
{
    if (m_worker.joinable())
    {
        m_worker.join();
    }
}

void DownLoadManager::StartDownLoad()
{
    if (m_workPatches.empty())
    {
        finish();
        return;
    }
    if (!downloadAll())
    {
        return;
    }
    Platform_Manager::sharePlatformManager()->StartZipUpdate();
    UnZipGamePath();
}

bool DownLoadManager::downloadAll()
{
    const int count = static_cast<int>(m_workPatches.size());
    // UpdateOnePatch reads the current patch from this member, not from a parameter.
    for (m_patchIndex.store(0); m_patchIndex.load() < count; ++m_patchIndex)
    {
        UpdateOnePatch();
        // Cancel is checked before the result, so a cancelled download ends without the failure
        // alert.
        if (m_cancelled.load())
        {
            return false;
        }
        if (!m_lastDownloadOk)
        {
            fail("a patch did not download");
            return false;
        }
    }
    m_allDownloaded.store(true);
    return true;
}

void DownLoadManager::UpdateOnePatch()
{
    const int count = static_cast<int>(m_workPatches.size());
    const int index = m_patchIndex.load();
    m_lastDownloadOk = false;
    if (index >= count)
    {
        m_allDownloaded.store(true);
        return;
    }
    const HUpdateInfo& patch = m_workPatches[static_cast<size_t>(index)];
    // A name that could reach outside the downloads folder is refused; the loop then treats the
    // download as failed.
    if (!Drosna::IsSafeEntryName(patch.updateFileName))
    {
        CCLog("update: file name refused, it leaves the downloads folder: %s", patch.updateFileName.c_str());
        return;
    }
    const std::string target = downloadPath(patch);
    lantern::CCClientFiles::makeFolders(std::filesystem::path(target).parent_path().string());
    Platform_Manager* manager = Platform_Manager::sharePlatformManager();
    // The callback turns the patch's own percent into an overall one: the third of four patches at
    // 40 per cent gives OverallProgress(4, 2, 40) = 50 + 10 = 60.
    m_lastDownloadOk = DownLoadNode::Download(
        patch.updatePackageUrl, target,
        [manager, count, index](int percent) { manager->SetProgressNum(OverallProgress(count, index, percent)); },
        &m_cancelled, &MainQueue::sharedQueue()->pace());
}

std::string DownLoadManager::downloadPath(const HUpdateInfo& patch) const
{
    return UpdateStaging::downloadsFolder(m_workDocuments) + "/" + patch.updateFileName;
}

void DownLoadManager::UnZipGamePath()
{
    // The staging folder is gone before the failure is shown.
    const std::string failure = unpackAll();
    // A cancelled unpack reports nothing.
    if (m_cancelled.load())
    {
        return;
    }
    if (!failure.empty())
    {
        fail(failure);
        return;
    }
    // The version is read again only after every archive has been applied.
    ZVCommonUtils::readDocVersion();
    finish();
}

std::string DownLoadManager::unpackAll()
{
    Platform_Manager* manager = Platform_Manager::sharePlatformManager();
    const int count = static_cast<int>(m_workPatches.size());
    manager->setZipCounts(count, 0);
    std::vector<std::string> archives;
    for (const HUpdateInfo& patch : m_workPatches)
    {
        // Checked again because the unzip-only route never passes through UpdateOnePatch.
        if (!Drosna::IsSafeEntryName(patch.updateFileName))
        {
            return "archive refused: " + patch.updateFileName;
        }
        archives.push_back(downloadPath(patch));
    }
    PatchSet patches(m_workDocuments, archives);
    const std::string failure = patches.apply(
        [manager, count](int index, int percent) {
            manager->setZipCounts(count, index);
            manager->UpdateZipNum(percent);
        },
        &m_cancelled, &MainQueue::sharedQueue()->pace());
    if (patches.refusedArchive() >= 0)
    {
        // An archive that can not be read is no use to a retry, which downloads it again.
        lantern::CCClientFiles::remove(archives[static_cast<size_t>(patches.refusedArchive())]);
    }
    return failure;
}

void DownLoadManager::finish()
{
    // Posted to the main queue, so the flags and the callback change on the main thread.
    MainQueue::sharedQueue()->post([this] {
        m_running.store(false);
        m_updateFinished.store(true);
        sendEvent("16");
        // On the whole route the callback waits for UpdteFinish to take it; only the unzip-only
        // route runs it here.
        if (m_route == Route::UnzipOnly && m_finishCallback)
        {
            std::function<void()> callback = std::move(m_finishCallback);
            m_finishCallback = nullptr;
            callback();
        }
    });
}

void DownLoadManager::fail(const std::string& reason)
{
    CCLog("update failed: %s", reason.c_str());
    // A cancelled run shows no alert.
    if (m_cancelled.load())
    {
        return;
    }
    MainQueue::sharedQueue()->post([this] {
        m_running.store(false);
        showFailure();
    });
}

void DownLoadManager::showFailure()
{
    // Clears the running flag itself, because checkGameUpdate calls this directly when the list is
    // too long.
    m_running.store(false);
    PlatformServices::screens().showAlert(kUpdateFailedTipViewTag, kUpdateFailedMessage, {kQuitButton, kRetryButton},
                                          [this](int index) {
                                              if (index == 0)
                                              {
                                                  Platform_Manager::sharePlatformManager()->ExitAppliaction();
                                              }
                                              else if (index == 1)
                                              {
                                                  // Retry starts the resource check again with a copy
                                                  // of the stored callback.
                                                  checkGameUpdate(m_finishCallback);
                                              }
                                          });
}

void DownLoadManager::updateAPP()
{
    // With no build offered, the address becomes empty.
    m_openedAddress = appUpdateInfo() ? appUpdateInfo()->updatePackageUrl : std::string();
    CCLog("updateAPP: %s", m_openedAddress.c_str());
}

int DownLoadManager::UpdteFinish()
{
    if (!m_updateFinished.load())
    {
        return 0;
    }
    // The callback is moved out and cleared before it runs, so a second call returns 1 without
    // running it again.
    if (m_finishCallback)
    {
        std::function<void()> callback = std::move(m_finishCallback);
        m_finishCallback = nullptr;
        callback();
    }
    return 1;
}

std::string DownLoadManager::Getromdomstr()
{
    const std::vector<std::string>& tips = tipList();
    if (tips.empty())
    {
        return std::string();
    }
    // One engine, seeded once, serves every call.
    static std::mt19937 s_engine{std::random_device{}()};
    // The remainder keeps the index below the list size.
    return tips[s_engine() % tips.size()];
}

void DownLoadManager::StartUnZip()
{
    if (m_running.load())
    {
        CCLog("update: already running");
        return;
    }
    m_updateFinished.store(false);
    startWorker(Route::UnzipOnly);
}

int DownLoadManager::OverallProgress(int count, int index, int percent)
{
    // No items gives zero rather than a division by zero.
    if (count <= 0)
    {
        return 0;
    }
    // The share of the items done in double precision, the item's own share in single, the
    // sum rounded to single precision: 2 items, the second at 50 per cent, show 75.
    const float overall = static_cast<float>(100.0 / count * index + static_cast<float>(percent) / static_cast<float>(count));
    return static_cast<int>(overall);
}

void DownLoadManager::reset()
{
    // The worker is stopped first, so it reads none of the members cleared below.
    cancelWorker();
    // Replaces the base part, with its update information, by a default ResourceUpdater.
    static_cast<ResourceUpdater&>(*this) = ResourceUpdater();
    m_running.store(false);
    m_cancelled.store(false);
    m_patchIndex.store(0);
    m_finishCallback = nullptr;
    m_allDownloaded.store(false);
    m_updateFinished.store(false);
    m_openedAddress.clear();
    m_workPatches.clear();
}
