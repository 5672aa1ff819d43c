#ifndef TALVOK_JSONUTILS_H
#define TALVOK_JSONUTILS_H

// JSON helpers of the platform layer over jsoncpp: the account server's replies are read
// here, and the JSON texts handed to the game are written here (pretty, UTF-8 as is).

#include <json/value.h>

#include <optional>
#include <string>

namespace CSJson = Json;

class JSONUtils
{
public:
    // Nothing in gives nothing out; text that does not parse (nesting deeper than the
    // reader's limit of 1000 included) throws PlatformException "json error", never the
    // reader's own exceptions.
    static std::optional<CSJson::Value> buildWithString(const std::optional<std::string>& text);
    // The pretty-printed form, or nothing when writing gives no bytes.
    static std::optional<std::string> fromJSONWithObject(const CSJson::Value& object);
    // The text under key parsed as JSON; nothing when the key is absent or holds no text.
    static std::optional<CSJson::Value> getObjectForKey(const std::string& key, const CSJson::Value& dictionary);

    // A number, or a text read by its integer prefix; absent and null read as 0. Any other
    // kind throws PlatformException "json error".
    static int readInteger(const CSJson::Value& value);
    // A text as it stands, any other value in its compact JSON form, absent as "".
    static std::string readText(const CSJson::Value& value);
};

#endif
