#include "ZVWebApiReply.h"

#include "JSONUtils.h"
#include "PlatformException.h"
#include "ServiceException.h"
#include "ZVWebApiConstants.h"

CSJson::Value ZVWebApiReply::read(const std::optional<std::string>& text)
{
    // A reply that decodes to nothing or to no object is as unreadable as broken JSON:
    // taking it as success would hide the failure from every caller.
    const std::optional<CSJson::Value> reply = JSONUtils::buildWithString(text);
    if (!reply || !reply->isObject())
    {
        throw PlatformException("json error", "json error");
    }
    const int status = JSONUtils::readInteger((*reply)[RETURN_STATUS]);
    if (status == RETURN_STATUS_OK)
    {
        return *reply;
    }
    throw ServiceException(JSONUtils::readInteger((*reply)[ERROR_CODE]), JSONUtils::readText((*reply)[ERROR_MSG]));
}
