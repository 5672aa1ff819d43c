#include <gtest/gtest.h>

#include <string>

#include "platform/CCCommon.h"

using lantern::CCLogQuoted;

namespace {

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
    {
        text += piece;
    }
    return text;
}

}

// A log line quotes a text whole up to 80 characters, else its first 80 and how many it has; bytes
// that continue no character (a broken or hostile text) count one each, as a decoder shows them,
// so that no text of any bytes is quoted past a few hundred of them.
TEST(LogQuoted, QuotesAtMostEightyCharactersOfAnyBytes)
{
    const std::string stray(1, '\x80');
    const struct
    {
        const char* name;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"empty", "", "\"\""},
        {"short", "Hello world", "\"Hello world\""},
        {"eighty letters", repeated("a", 80), "\"" + repeated("a", 80) + "\""},
        {"eighty-one letters", repeated("a", 81), "\"" + repeated("a", 80) + "...\" (81 characters)"},
        {"Chinese", repeated("\u4e2d", 100), "\"" + repeated("\u4e2d", 80) + "...\" (100 characters)"},
        {"four-byte characters", repeated("\U0001F600", 81), "\"" + repeated("\U0001F600", 80) + "...\" (81 characters)"},
        {"continuation bytes alone", repeated(stray, 16000), "\"" + repeated(stray, 80) + "...\" (16000 characters)"},
        {"a letter then continuation bytes", "a" + repeated(stray, 16000),
         "\"a" + repeated(stray, 79) + "...\" (16001 characters)"},
        {"a lead byte then continuation bytes", "\xc3" + repeated(stray, 200),
         "\"\xc3" + repeated(stray, 80) + "...\" (200 characters)"},
        {"a lone lead byte", "\xe4" + repeated("a", 80), "\"\xe4" + repeated("a", 79) + "...\" (81 characters)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string quoted = CCLogQuoted(c.text.c_str());
        // Compared whole, shown by size: a failure must not print the huge text itself.
        EXPECT_EQ(quoted.size(), c.quoted.size());
        EXPECT_TRUE(quoted == c.quoted) << quoted.substr(0, 100);
    }
    EXPECT_EQ(CCLogQuoted(nullptr), "\"\"");
}
