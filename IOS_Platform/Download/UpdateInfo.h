#ifndef TALVOK_UPDATEINFO_H
#define TALVOK_UPDATEINFO_H

// The update information of a login reply: the text under "gameVersionInfos", one JSON
// object that says whether a newer application build exists and lists the resource patches
// and the tips shown while they download.

#include <json/value.h>

#include <optional>
#include <string>
#include <vector>

#include "HUpdateInfo.h"

namespace CSJson = Json;

struct UpdateInfo
{
    bool appNeedUpdate = false;
    bool appUpdateRequired = false;
    bool resourceNeedUpdate = false;
    bool resourceUpdateRequired = false;
    int appVerCode = 0;
    std::string appVerDesc;
    std::string appVerName;
    // "appUpdateConfig", read only when appNeedUpdate.
    std::optional<HUpdateInfo> appUpdateInfo;
    std::vector<HUpdateInfo> patchList;
    std::vector<std::string> tipList;

    // A reply without "gameVersionInfos" reads as no update at all. Throws
    // PlatformException "json error" when it is there but is no JSON object or a member
    // cannot be read; nothing else.
    static UpdateInfo read(const CSJson::Value& loginReply);
};

#endif
