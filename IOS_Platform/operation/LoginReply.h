#ifndef TALVOK_LOGINREPLY_H
#define TALVOK_LOGINREPLY_H

// A login reply as the login road reads it, whole, before anything of it is applied: the
// update information, the area list handed to the game as its text, and the session's keys
// (absent ones as nothing).

#include <json/value.h>

#include <optional>
#include <string>

#include "UpdateInfo.h"

namespace CSJson = Json;

struct LoginReply
{
    typedef std::optional<std::string> Text;

    UpdateInfo update;
    std::string gameAreas;
    Text userId;
    Text accessToken;
    Text sdkUserId;
    Text sdkUsername;
    Text authValue;
    Text authValueType;

    // Throws PlatformException "json error" when the reply is no object or its update
    // information cannot be read; nothing else.
    static LoginReply read(const CSJson::Value& reply);
    // The value under key as text (JSONUtils::readText), nothing when the key is absent.
    static Text text(const CSJson::Value& reply, const char* key);
};

#endif
