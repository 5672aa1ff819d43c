/*
 * Builds and sends account-server requests. Each named call gives post its path and its own
 * parameters, and post adds the common values and the host. connectForStringResp sends the request
 * synchronously and turns a transport error into a ServiceException, then connect hands the body
 * to ZVWebApiReply::read for the status check. serverPipelineForURL stops one step earlier and
 * returns the raw body.
 */
#include "ZVWebApi.h"

#include "ServiceException.h"
#include "ZVCommonData.h"
#include "ZVUserSession.h"
#include "ZVWebApiConstants.h"
#include "ZVWebApiReply.h"
#include "http/ZVHttpMethod.h"
#include "platform/CCCommon.h"

namespace {

const char* const kConnectError = "connect error";
const char* const kMissingValue = "missing common value";

const std::string& required(const std::optional<std::string>& value, const char* key)
{
    // An absent value stops the request before sending; the message names the key, for example
    // "missing common value site".
    if (!value)
    {
        throw PlatformException(kMissingValue, std::string(kMissingValue) + " " + key);
    }
    return *value;
}

std::string roleIdOrEmpty()
{
    return ZVUserSession::sharedInstance()->roleId().value_or(std::string());
}

}

std::string ZVWebApi::urlFor(const std::string& path)
{
    return required(ZVCommonData::sharedInstance()->host(), "host") + path;
}

ZVHttpParameters& ZVWebApi::fillCommonInfoForParameters(ZVHttpParameters& parameters)
{
    const ZVCommonData::Values common = ZVCommonData::sharedInstance()->values();
    // The values are checked in this order. When several are absent the exception names the first,
    // and the parameters set before it stay set.
    parameters.set(GAMECODE, required(common.gameCode, GAMECODE));
    parameters.set(SITE, required(common.site, SITE));
    parameters.set(CHANNEL, required(common.channel, CHANNEL));
    parameters.set(APP_VERSION, required(common.appVersion, APP_VERSION));
    parameters.set(GAME_VERSION, required(common.gameVersion, GAME_VERSION));
    parameters.set(MODE, MODEVALUE);
    parameters.set(UNIQUE_KEY, required(common.uniqueKey, UNIQUE_KEY));
    parameters.set(PLATFORM, required(common.platform, PLATFORM));
    parameters.set(MODEL, required(common.model, MODEL));
    parameters.set(SYSTEM_VERSION, required(common.systemVersion, SYSTEM_VERSION));
    parameters.set(NETWORK_TYPE, required(common.networkType, NETWORK_TYPE));
    parameters.set(APP_KEY, required(common.appKey, APP_KEY));
    parameters.set(SDK_VERSION, required(common.sdkVersion, SDK_VERSION));
    // The token logins carry the token they were given, whatever the session holds.
    if (!parameters.has(ACCESS_TOKEN))
    {
        parameters.set(ACCESS_TOKEN, ZVUserSession::sharedInstance()->accessToken().value_or(std::string()));
    }
    // The area id goes as decimal text under the key "area".
    parameters.set(AREAID, std::to_string(ZVUserSession::sharedInstance()->areaId()));
    return parameters;
}

std::optional<std::string> ZVWebApi::connectForStringResp(const std::string& url, ZVHttpParameters& parameters,
                                                          bool fillCommonInfo)
{
    if (fillCommonInfo)
    {
        fillCommonInfoForParameters(parameters);
    }
    ZVHttpMethod method;
    method.syncPOST(url, parameters);
    if (method.error())
    {
        lantern::CCLog("account server request %s failed: %s", url.c_str(), method.error()->c_str());
        // The cause is only logged; every transport failure reaches the caller as code 0 with
        // "connect error".
        throw ServiceException(OTHER_EXCEPTION_CODE, kConnectError);
    }
    // No status check here: any body, including an error reply, is returned as text.
    return method.responseString();
}

CSJson::Value ZVWebApi::connect(const std::string& url, ZVHttpParameters& parameters, bool fillCommonInfo)
{
    return ZVWebApiReply::read(connectForStringResp(url, parameters, fillCommonInfo));
}

CSJson::Value ZVWebApi::post(const char* path, ZVHttpParameters parameters)
{
    // Parameters arrive by value so each call can pass a braced list; common values are always
    // added.
    return connect(urlFor(path), parameters, true);
}

CSJson::Value ZVWebApi::active()
{
    return post(HTTP_ACTIVE, {});
}

CSJson::Value ZVWebApi::registerWithAuthValue(const std::string& account, const std::string& password)
{
    return post(HTTP_CREATE_URL, {{AUTH_VALUE, account}, {PASSWD, password}});
}

CSJson::Value ZVWebApi::loginWithAuthValue(const std::string& account, const std::string& password)
{
    return post(HTTP_LOGIN_URL, {{AUTH_VALUE, account}, {PASSWD, password}});
}

CSJson::Value ZVWebApi::loginWithAccessToken(const std::string& token, int authValueType)
{
    // The token set here is kept because fillCommonInfoForParameters sets the access token only
    // when it is missing.
    return post(HTTP_LOGIN_ACCESSTOKEN, {{AUTH_VALUE_TYPE, std::to_string(authValueType)}, {ACCESS_TOKEN, token}});
}

CSJson::Value ZVWebApi::autoLoginWithAuthValue(const std::string& authValue, int authValueType,
                                               const std::string& accessToken, const std::string& appId)
{
    return post(HTTP_AUTOLOGIN_URL, {{AUTH_VALUE, authValue},
                                     {AUTH_VALUE_TYPE, std::to_string(authValueType)},
                                     {ACCESS_TOKEN, accessToken},
                                     {APP_ID, appId}});
}

CSJson::Value ZVWebApi::getRoleInfo()
{
    return post(HTTP_GET_ROLE, {});
}

CSJson::Value ZVWebApi::checkRoleName(const std::string& name)
{
    // With no role in the session, the role id goes as an empty text.
    return post(HTTP_CHECKROLE_NAME_URL, {{ROLEID, roleIdOrEmpty()}, {ROLENAME, name}});
}

CSJson::Value ZVWebApi::shareSuccess()
{
    return post(HTTP_SHARE_SUCCESS_URL, {{ROLEID, roleIdOrEmpty()}});
}

std::optional<std::string> ZVWebApi::serverPipelineForURL(const std::string& path)
{
    // urlFor appends the path straight after the host. A path without a leading slash would
    // therefore extend the host name itself and send the request, with its common values and
    // token, elsewhere.
    if (path.empty() || path[0] != '/')
    {
        lantern::CCLog("pipeline path refused, it does not begin with \"/\": %s", path.c_str());
        // The refusal returns an empty text, not nothing, so callers can not tell it from an empty
        // reply.
        return std::string();
    }
    ZVHttpParameters parameters{{ROLEID, roleIdOrEmpty()},
                                {USERID, ZVUserSession::sharedInstance()->userId().value_or(std::string())}};
    return connectForStringResp(urlFor(path), parameters, true);
}
