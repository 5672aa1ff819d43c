/*
 * Checks JSONUtils through its public calls: parsing text into an optional Json::Value, writing an
 * object back as text, reading loose integers and text out of values, and parsing JSON text stored
 * as a string under a key. Broken text must surface as a PlatformException whose name and reason
 * are both "json error", while an absent input (nullopt) gives an empty optional instead of a
 * throw.
 */
#include <gtest/gtest.h>

#include <climits>

#include "JSONUtils.h"
#include "PlatformException.h"

namespace {

TEST(JSONUtils, BuildsValuesAndRefusesBrokenText)
{
    // A nullopt input gives an empty result, unlike every broken text below, which throws.
    EXPECT_FALSE(JSONUtils::buildWithString(std::nullopt).has_value());
    // The multi-byte UTF-8 sequence must come back byte for byte through asString.
    const std::optional<Json::Value> object = JSONUtils::buildWithString(std::string("{\"a\": [1, \"\xE4\xB8\x80\"]}"));
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ((*object)["a"][1].asString(), "\xE4\xB8\x80");
    // Nesting beyond the reader's limit of 1000 levels makes the reader throw its own
    // exception, which must reach callers as the one every reader of a reply catches.
    const std::string deep = std::string(1100, '[') + std::string(1100, ']');
    // Each of these must be refused: empty text, an unclosed object, a missing value, a cut-off
    // literal, text trailing a complete value, and nesting 1100 levels deep.
    for (const std::string& broken : {std::string(""), std::string("{"), std::string("{\"a\":}"), std::string("nul"),
                                     std::string("{} trailing"), deep})
    {
        try
        {
            JSONUtils::buildWithString(broken);
            // Reaching this line means the text parsed; substr keeps the 2200-byte nesting case
            // out of the failure message.
            ADD_FAILURE() << "parsed: " << broken.substr(0, 20);
        }
        catch (const PlatformException& e)
        {
            EXPECT_EQ(e.name(), "json error");
            EXPECT_EQ(e.reason(), "json error");
        }
    }
    // Nesting 900 deep stays under the 1000-level limit, so the deep case above fails for its
    // depth alone.
    const std::string withinLimit = std::string(900, '[') + std::string(900, ']');
    EXPECT_TRUE(JSONUtils::buildWithString(withinLimit).has_value());
}

TEST(JSONUtils, WritesPrettyUtf8WithoutEscapes)
{
    Json::Value object(Json::objectValue);
    object["name"] = "\xE4\xB8\x80\xE5\x8C\xBA";
    object["id"] = 3;
    const std::optional<std::string> text = JSONUtils::fromJSONWithObject(object);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("\xE4\xB8\x80\xE5\x8C\xBA"), std::string::npos) << *text;
    EXPECT_EQ(text->find("\\u"), std::string::npos) << *text;
    EXPECT_NE(text->find('\n'), std::string::npos) << *text;
    EXPECT_EQ((*JSONUtils::buildWithString(*text))["name"].asString(), "\xE4\xB8\x80\xE5\x8C\xBA");
}

TEST(JSONUtils, ReadsStatusLikeIntegers)
{
    Json::Value object(Json::objectValue);
    // Each pair is an input and the int readInteger must give: null and non-numeric text read as
    // 0, text reads by its leading number after spaces ("12abc" gives 12, " -3" gives -3), 7.9
    // truncates to 7, true gives 1, and values past int range such as 2^40 or eleven nines clamp
    // to INT_MAX.
    const std::pair<Json::Value, int> cases[] = {
        {Json::Value(), 0},         {Json::Value(0), 0},        {Json::Value("0"), 0},
        {Json::Value("12abc"), 12}, {Json::Value(" -3"), -3},   {Json::Value("abc"), 0},
        {Json::Value(7.9), 7},      {Json::Value(true), 1},     {Json::Value(Json::Int64(1) << 40), INT_MAX},
        {Json::Value("99999999999"), INT_MAX},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(JSONUtils::readInteger(c.first), c.second) << c.first.toStyledString();
    }
    // An array is not read as 0 like other non-numbers; it throws.
    EXPECT_THROW(JSONUtils::readInteger(Json::Value(Json::arrayValue)), PlatformException);
    // Indexing a missing key on a non-const object yields null, which readText turns into empty
    // text; a number comes back in decimal form.
    EXPECT_EQ(JSONUtils::readText(object["missing"]), "");
    EXPECT_EQ(JSONUtils::readText(Json::Value(12)), "12");
}

TEST(JSONUtils, ObjectForKeyParsesTheTextUnderIt)
{
    Json::Value reply(Json::objectValue);
    // The value is JSON text inside a string, which getObjectForKey parses; a missing key or a
    // non-string value gives an empty optional, while a string that fails to parse throws.
    reply["gameVersionInfos"] = "{\"appNeedUpdate\": false}";
    reply["number"] = 4;
    EXPECT_FALSE((*JSONUtils::getObjectForKey("gameVersionInfos", reply))["appNeedUpdate"].asBool());
    EXPECT_FALSE(JSONUtils::getObjectForKey("missing", reply).has_value());
    EXPECT_FALSE(JSONUtils::getObjectForKey("number", reply).has_value());
    reply["broken"] = "{";
    EXPECT_THROW(JSONUtils::getObjectForKey("broken", reply), PlatformException);
}

}
