// Reads the input as an account-server reply body the way the platform client does: the
// form decoding, the JSON reader, then the status, error and update fields its callers read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "JSONUtils.h"
#include "PlatformException.h"
#include "http/ZVHttpMethod.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> text = ZVHttpMethod::decodeFromPercentEscapeString(body);
    try
    {
        const std::optional<CSJson::Value> reply = JSONUtils::buildWithString(text);
        if (!reply || !reply->isObject())
        {
            return 0;
        }
        JSONUtils::readInteger((*reply)["returnStatus"]);
        JSONUtils::readInteger((*reply)["errorCode"]);
        JSONUtils::readText((*reply)["errorMessage"]);
        JSONUtils::readText((*reply)["gameAreaPropses"]);
        JSONUtils::getObjectForKey("gameVersionInfos", *reply);
    }
    catch (const PlatformException&)
    {
    }
    return 0;
}
