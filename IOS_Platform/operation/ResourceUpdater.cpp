/*
 * Base updater: it stores the update information and, on a check, only logs the patch count and
 * queues the completion.
 */
#include "ResourceUpdater.h"

#include "MainQueue.h"
#include "platform/CCCommon.h"

void ResourceUpdater::FillUpdateInfo(const CSJson::Value& reply)
{
    setUpdateInfo(UpdateInfo::read(reply));
}

void ResourceUpdater::checkUpdate(std::function<void()> completion)
{
    lantern::CCLog("platform: %zu patches to apply", m_updateInfo.patchList.size());
    if (completion)
    {
        // The completion is posted, not called, so it runs on a later turn of the main queue even
        // when checkUpdate is called there.
        MainQueue::sharedQueue()->post(std::move(completion));
    }
}

void ResourceUpdater::updateAPP()
{
    lantern::CCLog("platform: application update opened");
}

void ResourceUpdater::checkGameUpdate(std::function<void()> completion)
{
    checkUpdate(std::move(completion));
}
