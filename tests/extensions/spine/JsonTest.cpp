/*
 * Checks the Json parser through its public calls: each test parses a text into a tree, then reads
 * a node's type, valueFloat, valueInt, valueString and links, or calls the Json_get* lookups. The
 * tree is held in a unique_ptr whose deleter calls Json_dispose, so a failed ASSERT still frees
 * it. Parameterised tables cover numbers, string escapes, and syntax that is accepted or refused.
 * Single tests cover huge exponents, saturation in Json_getInt, the byte offset logged for a
 * syntax error, the nesting limit kJsonMaxDepth, member lookup, and parsing on several threads.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "spine/Json.h"

using namespace lantern::extension;

namespace {

// Lets unique_ptr free a parsed tree with Json_dispose, so every early return from an ASSERT still
// releases it.
struct JsonDeleter
{
    void operator()(Json* json) const { Json_dispose(json); }
};
using JsonPtr = std::unique_ptr<Json, JsonDeleter>;

// Parses a copy held in a heap block of exactly the text and its zero, so that a read past
// the zero lands outside the block, where AddressSanitizer reports it.
JsonPtr parse(const std::string& text)
{
    // The block holds size plus one bytes, the terminating zero included, and it is freed when
    // parse returns, after Json_create has read it.
    std::unique_ptr<char[]> exact(new char[text.size() + 1]);
    std::memcpy(exact.get(), text.c_str(), text.size() + 1);
    return JsonPtr(Json_create(exact.get()));
}

// Builds depth opening brackets and then depth closing ones: nested(3) is "[[[]]]", three arrays
// nested inside each other.
std::string nested(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// One row of the number table: the text, the float expected in valueFloat and the int expected in
// valueInt.
struct NumberCase
{
    const char* text;
    float value;
    int intValue;
};

// Names a row in gtest output by its quoted text, instead of gtest's default dump of the struct's
// raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.text));
}

class JsonNumbers : public ::testing::TestWithParam<NumberCase>
{
};

// Each text must parse to a Json_Number whose float matches within EXPECT_FLOAT_EQ's four-ULP
// tolerance and whose int is that float cut toward zero.
TEST_P(JsonNumbers, ReadsFloatAndTruncatedInt)
{
    const NumberCase& c = GetParam();
    JsonPtr json = parse(c.text);
    ASSERT_TRUE(json) << c.text;
    EXPECT_EQ(Json_Number, json->type);
    EXPECT_FLOAT_EQ(c.value, json->valueFloat) << c.text;
    EXPECT_EQ(c.intValue, json->valueInt) << c.text;
}

// Leading zeros ("0123") and a trailing point ("7.") are accepted, and a lone "-" gives negative
// zero; 2.9 gives 2 and -2.9 gives -2, so the fraction is dropped toward zero rather than rounded
// down.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonNumbers,
    ::testing::Values(NumberCase{"0", 0.0f, 0}, NumberCase{"0123", 123.0f, 123},
                      NumberCase{"-", -0.0f, 0}, NumberCase{"1.5e2", 150.0f, 150},
                      NumberCase{"2.9", 2.9f, 2}, NumberCase{"-2.9", -2.9f, -2},
                      NumberCase{"12E-1", 1.2f, 1}, NumberCase{"1e+2", 100.0f, 100},
                      NumberCase{"-0.5", -0.5f, 0}, NumberCase{"7.", 7.0f, 7},
                      // Beyond the int range the integer saturates instead of overflowing.
                      NumberCase{"3e9", 3e9f, INT_MAX}, NumberCase{"-3e9", -3e9f, INT_MIN},
                      NumberCase{"1e38", 1e38f, INT_MAX}));

// The exponents have more digits than any integer type holds, yet the first value must still be
// infinity with INT_MAX and the second zero with int 0.
TEST(Json, HugeExponentsGiveInfinityOrZeroAndSaturatedInts)
{
    JsonPtr big = parse("1e99999999999999999999");
    ASSERT_TRUE(big);
    EXPECT_TRUE(std::isinf(big->valueFloat));
    EXPECT_EQ(INT_MAX, big->valueInt);

    JsonPtr tiny = parse("-5e-99999999999999999999");
    ASSERT_TRUE(tiny);
    // EXPECT_EQ against 0.0f also passes for negative zero, since -0.0f == 0.0f.
    EXPECT_EQ(0.0f, tiny->valueFloat);
    EXPECT_EQ(0, tiny->valueInt);

    // Zero times an infinite power is not a number: its int is 0.
    JsonPtr nan = parse("0e99999");
    ASSERT_TRUE(nan);
    EXPECT_EQ(0, nan->valueInt);
}

// Member ints: 2.9 and -2.9 truncate toward zero, 1e20 and -1e20 saturate to INT_MAX and INT_MIN,
// a string member "7" gives 0 rather than the default, and only a missing key returns the default
// 99.
TEST(Json, GetIntTruncatesTowardZeroAndSaturates)
{
    JsonPtr json = parse("{\"a\": 2.9, \"b\": -2.9, \"c\": 1e20, \"d\": -1e20, \"e\": \"7\"}");
    ASSERT_TRUE(json);
    EXPECT_EQ(2, Json_getInt(json.get(), "a", 99));
    EXPECT_EQ(-2, Json_getInt(json.get(), "b", 99));
    EXPECT_EQ(INT_MAX, Json_getInt(json.get(), "c", 99));
    EXPECT_EQ(INT_MIN, Json_getInt(json.get(), "d", 99));
    EXPECT_EQ(0, Json_getInt(json.get(), "e", 99));
    EXPECT_EQ(99, Json_getInt(json.get(), "missing", 99));
}

// One row of the string table: the JSON text and the bytes expected in valueString after decoding.
struct StringCase
{
    const char* text;
    std::string value;
};

void PrintTo(const StringCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.text));
}

class JsonStrings : public ::testing::TestWithParam<StringCase>
{
};

// Each text must parse to a Json_String whose zero-terminated value equals the expected bytes.
TEST_P(JsonStrings, DecodesEscapes)
{
    const StringCase& c = GetParam();
    JsonPtr json = parse(c.text);
    ASSERT_TRUE(json) << c.text;
    EXPECT_EQ(Json_String, json->type);
    // ASSERT_NE stops the test before a std::string is built from a null pointer.
    ASSERT_NE(nullptr, json->valueString);
    EXPECT_EQ(c.value, std::string(json->valueString)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonStrings,
    ::testing::Values(
        StringCase{"\"plain\"", "plain"}, StringCase{"\"\"", ""},
        StringCase{"\"a\\b\\f\\n\\r\\tz\"", "a\b\f\n\r\tz"},
        StringCase{"\"\\\"\\\\\\/\\q\"", "\"\\/q"},
        StringCase{"\"\\u0041\\u00e9\\u20AC\"", "A\xC3\xA9\xE2\x82\xAC"},
        StringCase{"\"\\uD83D\\uDE00\"", "\xF0\x9F\x98\x80"},
        // Zero, a lone low surrogate and a high one without its pair write nothing.
        StringCase{"\"a\\u0000b\"", "ab"}, StringCase{"\"a\\uDC00b\"", "ab"},
        StringCase{"\"a\\uD83Db\"", "ab"}, StringCase{"\"a\\uD83D\\u0041b\"", "ab"},
        // A missing closing quote ends the string at the end of the text.
        StringCase{"\"unterminated", "unterminated"},
        // Escapes cut short by the end of the text: nothing is read past its zero.
        StringCase{"\"abc\\", "abc"}, StringCase{"\"ab\\u", "ab"}, StringCase{"\"ab\\u12", "ab"},
        StringCase{"\"ab\\u004", "ab"}, StringCase{"\"ab\\uD83D", "ab"},
        StringCase{"\"ab\\uD83D\\", "ab"}, StringCase{"\"ab\\uD83D\\u", "ab"},
        StringCase{"\"ab\\uD83D\\uDE0", "ab"},
        // An escape takes hex digits only: a quote or other byte after fewer than four
        // ends the escape, and a quote still ends the string.
        StringCase{"\"\\u\"abcdefgh\"", ""}, StringCase{"\"a\\u12x\"", "ax"},
        StringCase{"\"a\\u:\"", "a:"}, StringCase{"\"\\uD83D\\u\"abcdefgh\"", ""}));

// One row of the syntax table: the text and whether Json_create returns a tree for it.
struct SyntaxCase
{
    const char* text;
    bool parses;
};

void PrintTo(const SyntaxCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.text));
}

class JsonSyntax : public ::testing::TestWithParam<SyntaxCase>
{
};

// Only whether a tree comes back is checked; the JsonPtr temporary frees it at the end of the
// statement.
TEST_P(JsonSyntax, AcceptsOrRefuses)
{
    const SyntaxCase& c = GetParam();
    EXPECT_EQ(c.parses, parse(c.text) != nullptr) << c.text;
}

// Whitespace around values is skipped. A trailing or missing comma, an unquoted key, an empty or
// blank text, a cut-off literal and a leading plus are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonSyntax,
    ::testing::Values(SyntaxCase{"[]", true}, SyntaxCase{"{ }", true},
                      SyntaxCase{" \t\r\n [ 1 , \"x\" , null ] ", true},
                      SyntaxCase{"{\"a\" : {\"b\" : [true, false]}}", true},
                      // Only the first value is read.
                      SyntaxCase{"true false", true}, SyntaxCase{"nullx", true},
                      SyntaxCase{"[1,]", false}, SyntaxCase{"[1 2]", false}, SyntaxCase{"[1", false},
                      SyntaxCase{"{\"a\" 1}", false}, SyntaxCase{"{a: 1}", false},
                      SyntaxCase{"{\"a\": 1,}", false}, SyntaxCase{"{\"a\": 1", false},
                      SyntaxCase{"{\"a", false}, SyntaxCase{"", false}, SyntaxCase{"   ", false},
                      SyntaxCase{"x", false}, SyntaxCase{"nul", false}, SyntaxCase{"[", false},
                      SyntaxCase{"{", false}, SyntaxCase{"+1", false}));

// With two values in the text the first decides the result: a Json_True node whose valueInt is 1,
// and the trailing false is never reported as an error.
TEST(Json, TrueFollowedByFalseParsesAsTrue)
{
    JsonPtr json = parse("true false");
    ASSERT_TRUE(json);
    EXPECT_EQ(Json_True, json->type);
    EXPECT_EQ(1, json->valueInt);
}

// A null text gives back a null tree instead of a parse attempt.
TEST(Json, NullTextIsRefused)
{
    EXPECT_EQ(nullptr, Json_create(nullptr));
}

// In "[1, 2,]", counting from zero, offset 6 is the closing bracket that follows the trailing
// comma.
TEST(Json, SyntaxErrorLogsItsByteOffset)
{
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(parse("[1, 2,]"));
    EXPECT_EQ("Lantern: Json: syntax error at byte 6\n", ::testing::internal::GetCapturedStdout());
}

// Exactly kJsonMaxDepth levels of arrays parse and one more is refused; an object member adds a
// level too, so wrapping the deepest allowed array in {"a": ...} goes over.
TEST(Json, NestingUpToTheLimitParsesAndDeeperIsRefused)
{
    EXPECT_TRUE(parse(nested(kJsonMaxDepth)));
    EXPECT_FALSE(parse(nested(kJsonMaxDepth + 1)));
    EXPECT_FALSE(parse("{\"a\":" + nested(kJsonMaxDepth) + "}"));
    // Far deeper than any stack would take without the limit.
    EXPECT_FALSE(parse(std::string(1000000, '[')));
    // 200000 unclosed objects, each opening a keyed member, test the limit on the object path as
    // well as the array path; the limit must refuse it before recursion depth becomes a problem.
    std::string members;
    for (int i = 0; i < 200000; ++i)
    {
        members += "{\"a\":";
    }
    EXPECT_FALSE(parse(members));
}

// Names match ignoring case, so "name" and "NAME" both find "Name", but the prefix "nam" does not;
// Json_getString on a member that is not a string returns null, not the default.
TEST(Json, ObjectMembersAreLinkedBothWaysAndFoundIgnoringCase)
{
    JsonPtr json = parse("{\"Name\": \"lantern\", \"list\": [1, 2, 3], \"flag\": false}");
    ASSERT_TRUE(json);
    ASSERT_EQ(Json_Object, json->type);
    EXPECT_EQ(3, Json_getSize(json.get()));
    EXPECT_STREQ("lantern", Json_getString(json.get(), "name", "none"));
    EXPECT_STREQ("lantern", Json_getString(json.get(), "NAME", "none"));
    EXPECT_STREQ("none", Json_getString(json.get(), "nam", "none"));
    EXPECT_EQ(nullptr, Json_getString(json.get(), "flag", "none"));

    Json* list = Json_getItem(json.get(), "list");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(Json_Array, list->type);
    EXPECT_EQ(3, Json_getSize(list));
    // Elements are linked through prev and next: the last one has a null next, and Json_getItemAt
    // returns null for index 3 of three and for -1.
    Json* third = Json_getItemAt(list, 2);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(3, third->valueInt);
    EXPECT_EQ(nullptr, third->name);
    EXPECT_EQ(Json_getItemAt(list, 1), third->prev);
    EXPECT_EQ(Json_getItemAt(list, 0), third->prev->prev);
    EXPECT_EQ(nullptr, third->next);
    EXPECT_EQ(nullptr, Json_getItemAt(list, 3));
    EXPECT_EQ(nullptr, Json_getItemAt(list, -1));
    // Array elements have no name: only a null name finds them.
    EXPECT_EQ(Json_getItemAt(list, 0), Json_getItem(list, nullptr));
    EXPECT_EQ(nullptr, Json_getItem(json.get(), nullptr));
}

// Four threads each parse a good text and a bad one 25 times. Json_create is given the literals
// directly, not the exact-size copies.
TEST(Json, ParsesOnSeveralThreadsAtOnce)
{
    // Each thread keeps its own error position; run under ThreadSanitizer this shows no race.
    std::vector<std::thread> threads;
    std::vector<int> results(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([t, &results] {
            for (int i = 0; i < 25; ++i)
            {
                JsonPtr good(Json_create("{\"n\": 5}"));
                JsonPtr bad(Json_create("[1,]"));
                // Each thread writes only its own slot of results, so the vector needs no lock;
                // after the joins every slot must be 25.
                results[t] += (good && !bad) ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int result : results)
    {
        EXPECT_EQ(25, result);
    }
}

}
