#include <gtest/gtest.h>

#include "http/ZVHttpMethod.h"

namespace {

struct EscapeCase
{
    const char* text;
    const char* escaped;
};

TEST(ZVHttpMethod, PercentEscapesAllButUnreservedBytes)
{
    const EscapeCase cases[] = {
        {"abcXYZ019", "abcXYZ019"},
        {"-_.~", "-_.~"},
        {"a b", "a%20b"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const EscapeCase& c : cases)
    {
        EXPECT_EQ(ZVHttpMethod::encodeToPercentEscapeString(c.text), c.escaped) << c.text;
    }
}

struct DecodeCase
{
    const char* text;
    bool decodes;
    const char* decoded;
};

TEST(ZVHttpMethod, DecodesRepliesAsFormText)
{
    const DecodeCase cases[] = {
        {"%7B%22a%22%3A1%7D", true, "{\"a\":1}"},
        {"a+b", true, "a b"},
        {"a%2Bb", true, "a+b"},
        {"%c3%a9", true, "\xC3\xA9"},
        {"plain", true, "plain"},
        {"", true, ""},
        {"%G1", false, ""},
        {"abc%4", false, ""},
        {"abc%", false, ""},
        // Bytes that are no UTF-8 give nothing, as an undecodable reply.
        {"%FF%FE", false, ""},
        {"%C3", false, ""},
        {"%ED%A0%80", false, ""},
    };
    for (const DecodeCase& c : cases)
    {
        const std::optional<std::string> decoded = ZVHttpMethod::decodeFromPercentEscapeString(c.text);
        ASSERT_EQ(decoded.has_value(), c.decodes) << c.text;
        if (c.decodes)
        {
            EXPECT_EQ(*decoded, c.decoded) << c.text;
        }
    }
}

TEST(ZVHttpMethod, FormBodyEscapesEachValueTwice)
{
    const EscapeCase cases[] = {
        {"a b", "key=a%2520b"},
        {"+", "key=%252B"},
        {"~", "key=%7E"},
        {"\xC3\xA9", "key=%25C3%25A9"},
        {"plain", "key=plain"},
        {"", "key="},
    };
    for (const EscapeCase& c : cases)
    {
        EXPECT_EQ(ZVHttpMethod::formBody({{"key", c.text}}), c.escaped) << c.text;
    }
    EXPECT_EQ(ZVHttpMethod::formBody({{"a", "1"}, {"b", "2"}, {"a", "3"}}), "a=3&b=2");
}

TEST(ZVHttpMethod, UnparsableUrlFailsAsTransportError)
{
    for (const char* url : {"not a url", "ftp://127.0.0.1/", "file:///etc/passwd", ""})
    {
        ZVHttpMethod method;
        method.syncPOST(url, {{"k", "v"}});
        EXPECT_TRUE(method.error().has_value()) << url;
        EXPECT_FALSE(method.responseString().has_value()) << url;
        EXPECT_EQ(method.requestURL(), url);
    }
}

}
