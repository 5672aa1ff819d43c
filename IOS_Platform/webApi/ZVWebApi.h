#ifndef TALVOK_ZVWEBAPI_H
#define TALVOK_ZVWEBAPI_H

// The account server's calls. Each blocks the calling thread, posts the call's own
// parameters with the common ones (game, device, session) to the configured host, and
// returns the reply object when its "returnStatus" is 0 (or absent). Failures throw:
// ServiceException for a transport failure (code 0, "connect error") or a non-zero status;
// PlatformException "json error" for a reply that is no JSON object; PlatformException
// for a common value that is absent, before anything is sent. Holds no state.

#include <json/value.h>

#include <optional>
#include <string>

#include "http/ZVHttpParameters.h"

namespace CSJson = Json;

class ZVWebApi
{
public:
    CSJson::Value connect(const std::string& url, ZVHttpParameters& parameters, bool fillCommonInfo);
    // The decoded reply text with no status check (nothing when it can not be decoded).
    std::optional<std::string> connectForStringResp(const std::string& url, ZVHttpParameters& parameters,
                                                    bool fillCommonInfo);
    ZVHttpParameters& fillCommonInfoForParameters(ZVHttpParameters& parameters);

    CSJson::Value active();
    CSJson::Value registerWithAuthValue(const std::string& account, const std::string& password);
    CSJson::Value loginWithAuthValue(const std::string& account, const std::string& password);
    CSJson::Value loginWithAccessToken(const std::string& token, int authValueType);
    CSJson::Value autoLoginWithAuthValue(const std::string& authValue, int authValueType, const std::string& accessToken,
                                         const std::string& appId);
    CSJson::Value getRoleInfo();
    CSJson::Value checkRoleName(const std::string& name);
    CSJson::Value shareSuccess();
    // A path that does not begin with "/" would change the server it goes to: nothing is
    // sent, a line is logged and the reply is "".
    std::optional<std::string> serverPipelineForURL(const std::string& path);

    // The host followed by the path.
    static std::string urlFor(const std::string& path);

private:
    CSJson::Value post(const char* path, ZVHttpParameters parameters);
};

#endif
