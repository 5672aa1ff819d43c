#ifndef TALVOK_ZVWEBAPIREPLY_H
#define TALVOK_ZVWEBAPIREPLY_H

// The reply of an account-server call with a JSON reply, read as the calls read it: a JSON
// object whose "returnStatus" is 0 (or absent).

#include <json/value.h>

#include <optional>
#include <string>

namespace CSJson = Json;

class ZVWebApiReply
{
public:
    // The reply object. Throws PlatformException "json error" for a text that is nothing
    // (an undecodable body) or no JSON object, and ServiceException with the reply's
    // "errorCode" and "errorMessage" for any other status; nothing else.
    static CSJson::Value read(const std::optional<std::string>& text);
};

#endif
