/*
 * Reads a login reply in one pass into a LoginReply, so a reply that fails throws before any field
 * reaches the session. Absent keys stay empty optionals, and the area list falls back to empty
 * text. text serves both this reader and other callers that pull single keys from a reply.
 */
#include "LoginReply.h"

#include "JSONUtils.h"
#include "PlatformException.h"
#include "ZVWebApiConstants.h"

LoginReply LoginReply::read(const CSJson::Value& reply)
{
    if (!reply.isObject())
    {
        throw PlatformException("json error", "json error");
    }
    LoginReply login;
    // The update information is read first; its failure is the only one besides a non-object
    // reply.
    login.update = UpdateInfo::read(reply);
    login.gameAreas = text(reply, "gameAreaPropses").value_or(std::string());
    login.userId = text(reply, USERID);
    login.accessToken = text(reply, ACCESS_TOKEN);
    login.sdkUserId = text(reply, SDK_USERID);
    login.sdkUsername = text(reply, SDK_USERNAME);
    login.authValue = text(reply, AUTH_VALUE);
    login.authValueType = text(reply, AUTH_VALUE_TYPE);
    return login;
}

LoginReply::Text LoginReply::text(const CSJson::Value& reply, const char* key)
{
    // Only an absent key gives nothing. A present key, even a null one, goes through
    // JSONUtils::readText.
    if (!reply.isMember(key))
    {
        return std::nullopt;
    }
    return JSONUtils::readText(reply[key]);
}
