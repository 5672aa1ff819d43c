#include "ResourceUpdater.h"

#include "JSONUtils.h"
#include "MainQueue.h"
#include "PlatformException.h"
#include "platform/CCCommon.h"

void ResourceUpdater::FillUpdateInfo(const CSJson::Value& reply)
{
    const char* const kKey = "gameVersionInfos";
    if (!reply.isObject() || !reply.isMember(kKey))
    {
        m_updateInfo = CSJson::Value();
        return;
    }
    const std::optional<CSJson::Value> info =
        reply[kKey].isString() ? JSONUtils::buildWithString(reply[kKey].asString()) : std::nullopt;
    if (!info || !info->isObject())
    {
        throw PlatformException("json error", "json error");
    }
    m_updateInfo = *info;
}

void ResourceUpdater::checkUpdate(std::function<void()> completion)
{
    lantern::CCLog("platform: %u patches to apply", m_updateInfo["resourceUpdateConfigs"].size());
    if (completion)
    {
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
