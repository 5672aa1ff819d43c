#ifndef TALVOK_RESOURCEUPDATER_H
#define TALVOK_RESOURCEUPDATER_H

// The resource update as the login road uses it: the login reply's update information is
// read first (its "gameVersionInfos" must be a JSON object), then the update runs and ends
// in the completion on the main queue. This base reads the information and, downloading
// nothing, posts the completion at once (tests of the login road use it); the resource
// update, DownLoadManager, takes its place.

#include <json/value.h>

#include <functional>

namespace CSJson = Json;

class ResourceUpdater
{
public:
    virtual ~ResourceUpdater() = default;

    // Throws PlatformException "json error" when "gameVersionInfos" is there but is no JSON
    // object; the information held so far stays then.
    virtual void FillUpdateInfo(const CSJson::Value& reply);
    virtual void checkUpdate(std::function<void()> completion);
    // What the update alerts ask for: open the application-update address, or run the
    // resource update and then the completion. This base logs the first and runs
    // checkUpdate for the second.
    virtual void updateAPP();
    virtual void checkGameUpdate(std::function<void()> completion);

    const CSJson::Value& updateInfo() const { return m_updateInfo; }

private:
    CSJson::Value m_updateInfo;
};

#endif
