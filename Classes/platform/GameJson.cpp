/*
 * Wraps the jsoncpp reader and writer so the bridge never meets a parse error or a type mismatch,
 * because every reader falls back to an empty value.
 */
#include "GameJson.h"

#include <limits>
#include <memory>
#include <cstring>

#include <json/reader.h>
#include <json/writer.h>

namespace {

// Answers null for a missing key or a non-object, so find is only ever asked of objects.
const CSJson::Value* member(const CSJson::Value& object, const char* key)
{
    if (!object.isObject())
    {
        return nullptr;
    }
    return object.find(key, key + strlen(key));
}

}

CSJson::Value GameJson::parseObject(const std::string& text)
{
    CSJson::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    std::unique_ptr<CSJson::CharReader> reader(builder.newCharReader());
    CSJson::Value value;
    std::string errors;
    bool parsed = false;
    try
    {
        // The error text is not kept, and any failure reads as the empty object.
        parsed = reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    }
    catch (const CSJson::Exception&)
    {
        // The reader throws where it gives up (nesting beyond its limit of 1000 levels).
    }
    // A valid text that is not an object, such as [1] or 5, is also replaced by {}.
    if (!parsed || !value.isObject())
    {
        return CSJson::Value(CSJson::objectValue);
    }
    return value;
}

int GameJson::memberInt(const CSJson::Value& object, const char* key)
{
    const CSJson::Value* value = member(object, key);
    // A boolean reads as 0, never as 1.
    if (!value || !value->isNumeric() || value->isBool())
    {
        return 0;
    }
    const double number = value->asDouble();
    // The test is written as a negated pair so that NaN also fails it. Example: 3.9 gives 3 and
    // -2.5 gives -2 by truncation, while 3e10 gives 0.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()))
    {
        return 0;
    }
    return value->isInt() ? value->asInt() : static_cast<int>(number);
}

bool GameJson::memberBool(const CSJson::Value& object, const char* key)
{
    const CSJson::Value* value = member(object, key);
    return value && value->isBool() && value->asBool();
}

std::string GameJson::memberText(const CSJson::Value& object, const char* key)
{
    const CSJson::Value* value = member(object, key);
    return value && value->isString() ? value->asString() : std::string();
}

std::string GameJson::write(const CSJson::Value& value)
{
    CSJson::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return CSJson::writeString(builder, value) + "\n";
}
