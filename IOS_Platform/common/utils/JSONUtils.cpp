/*
 * Parses account-server replies into jsoncpp values and reads their fields leniently, turning
 * every parse failure and unreadable kind into one PlatformException named "json error"; it also
 * writes values back as text, pretty in fromJSONWithObject and compact in readText.
 */
#include "JSONUtils.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "PlatformException.h"

namespace {

const char* const kJsonError = "json error";

[[noreturn]] void throwJsonError()
{
    throw PlatformException(kJsonError, kJsonError);
}

int clampToInt(long long value)
{
    // Example: 3000000000 clamps to INT_MAX and -3000000000 to INT_MIN.
    if (value > INT_MAX)
    {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

}

std::optional<CSJson::Value> JSONUtils::buildWithString(const std::optional<std::string>& text)
{
    if (!text)
    {
        return std::nullopt;
    }
    CSJson::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Trailing bytes after the value make the reply unreadable, as any other damage does.
    builder["failIfExtra"] = true;
    std::unique_ptr<CSJson::CharReader> reader(builder.newCharReader());
    CSJson::Value root;
    std::string errors;
    const char* begin = text->data();
    bool parsed = false;
    try
    {
        parsed = reader->parse(begin, begin + text->size(), &root, &errors);
    }
    catch (const CSJson::Exception&)
    {
        // The reader throws where it gives up (nesting beyond its stack limit) rather than
        // failing the parse: the text is as unreadable either way.
    }
    if (!parsed)
    {
        throwJsonError();
    }
    return root;
}

std::optional<std::string> JSONUtils::fromJSONWithObject(const CSJson::Value& object)
{
    CSJson::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    std::string written = CSJson::writeString(builder, object);
    if (written.empty())
    {
        return std::nullopt;
    }
    return written;
}

std::optional<CSJson::Value> JSONUtils::getObjectForKey(const std::string& key, const CSJson::Value& dictionary)
{
    if (!dictionary.isObject() || !dictionary.isMember(key) || !dictionary[key].isString())
    {
        return std::nullopt;
    }
    // The member must itself be a string of JSON text; when that text does not parse,
    // buildWithString throws rather than returning nothing.
    return buildWithString(dictionary[key].asString());
}

int JSONUtils::readInteger(const CSJson::Value& value)
{
    if (value.isNull())
    {
        return 0;
    }
    if (value.isBool())
    {
        return value.asBool() ? 1 : 0;
    }
    if (value.isIntegral())
    {
        // An integral that is not Int64 can only be an unsigned value above the Int64 maximum, so
        // it saturates to INT_MAX.
        return value.isInt64() ? clampToInt(value.asInt64()) : INT_MAX;
    }
    if (value.isDouble())
    {
        const double number = value.asDouble();
        // NaN is the only value unequal to itself; it reads as 0, and 2.9 truncates to 2.
        if (number != number)
        {
            return 0;
        }
        return number >= INT_MAX ? INT_MAX : number <= INT_MIN ? INT_MIN : static_cast<int>(number);
    }
    if (value.isString())
    {
        const std::string text = value.asString();
        errno = 0;
        // strtoll reads the leading integer: "42abc" gives 42, "abc" gives 0, and an out-of-range
        // text saturates before clampToInt narrows it.
        const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
        return clampToInt(parsed);
    }
    // Arrays and objects land here.
    throwJsonError();
}

std::string JSONUtils::readText(const CSJson::Value& value)
{
    if (value.isNull())
    {
        return std::string();
    }
    if (value.isString())
    {
        return value.asString();
    }
    CSJson::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    // Example: 5 gives "5", and {"a":1} gives its compact text with no indentation.
    return CSJson::writeString(builder, value);
}
