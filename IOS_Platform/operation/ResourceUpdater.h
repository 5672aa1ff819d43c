#ifndef TALVOK_RESOURCEUPDATER_H
#define TALVOK_RESOURCEUPDATER_H

// The resource update as the login road uses it: the login reply's update information is
// read first (its "gameVersionInfos" must be a JSON object), then the update runs and ends
// in the completion on the main queue. This base holds the information and, downloading
// nothing, posts the completion at once (tests of the login road use it); the resource
// update, DownLoadManager, takes its place.

#include <json/value.h>

#include <functional>

#include "UpdateInfo.h"

namespace CSJson = Json;

class ResourceUpdater
{
public:
    virtual ~ResourceUpdater() = default;

    // Reads the reply's update information and takes it; throws PlatformException "json
    // error" when it cannot be read, and the information held so far stays then.
    void FillUpdateInfo(const CSJson::Value& reply);
    // Takes information read already (the login road reads the whole reply first).
    virtual void setUpdateInfo(const UpdateInfo& info) { m_updateInfo = info; }
    virtual void checkUpdate(std::function<void()> completion);
    // What the update alerts ask for: open the application-update address, or run the
    // resource update and then the completion. This base logs the first and runs
    // checkUpdate for the second.
    virtual void updateAPP();
    virtual void checkGameUpdate(std::function<void()> completion);

    const UpdateInfo& updateInfo() const { return m_updateInfo; }

private:
    UpdateInfo m_updateInfo;
};

#endif
