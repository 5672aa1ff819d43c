/*
 * Checks CCString: printf-style formatting and its length cap, reading raw bytes up to a zero
 * byte, and number and boolean conversions. It also covers equality with other objects, copying
 * and comparison. Each test builds its own strings and shares no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

using namespace lantern;

namespace {

TEST(CCStringTest, CreateWithFormatFormatsLikePrintf)
{
    CCString* str = CCString::createWithFormat("%d-%s", 7, "x");

    EXPECT_STREQ("7-x", str->getCString());
    EXPECT_EQ(3u, str->length());
}

TEST(CCStringTest, FormattedTextIsCutToTheWorkBufferLessOneByte)
{
    const std::string longText(200000, 'z');

    CCString* str = CCString::createWithFormat("%s", longText.c_str());

    // 102399 is the work buffer of 102400 bytes less one byte for the terminating zero.
    EXPECT_EQ(102399u, str->length());
    EXPECT_EQ(longText.substr(0, 102399), str->getCString());
}

TEST(CCStringTest, NullFormatLeavesTheTextUnchanged)
{
    CCString* str = CCString::create("kept");
    va_list none{};

    // A null format makes init fail and keeps the earlier text; the empty va_list is never read.
    EXPECT_FALSE(str->initWithFormatAndValist(nullptr, none));
    EXPECT_STREQ("kept", str->getCString());
}

struct Conversion
{
    const char* text;
    int intValue;
    float floatValue;
    bool boolValue;
};

TEST(CCStringTest, NumberAndBoolConversionsFollowTheCLibrary)
{
    // Numbers are read as leading prefixes, so "12abc" gives 12 and "-3.75e1" gives -3 and -37.5.
    // boolValue is false only for "", "0" and the lowercase "false".
    const Conversion cases[] = {
        {"", 0, 0.0f, false},
        {"0", 0, 0.0f, false},
        {"false", 0, 0.0f, false},
        {"FALSE", 0, 0.0f, true},
        {"False", 0, 0.0f, true},
        {"no", 0, 0.0f, true},
        {"00", 0, 0.0f, true},
        {"1", 1, 1.0f, true},
        {"12abc", 12, 12.0f, true},
        {"abc", 0, 0.0f, true},
        {" 2.5", 2, 2.5f, true},
        {"-3.75e1", -3, -37.5f, true},
    };
    for (const Conversion& c : cases)
    {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        CCString str(c.text);
        EXPECT_EQ(c.intValue, str.intValue());
        EXPECT_FLOAT_EQ(c.floatValue, str.floatValue());
        EXPECT_DOUBLE_EQ(static_cast<double>(c.floatValue), str.doubleValue());
        EXPECT_EQ(c.boolValue, str.boolValue());
    }
}

TEST(CCStringTest, UintValueIsTheIntValueTakenAsUnsigned)
{
    // "-1" read as int is -1, which taken as unsigned 32-bit is 4294967295.
    EXPECT_EQ(4294967295u, CCString("-1").uintValue());
    EXPECT_EQ(42u, CCString("42").uintValue());
}

TEST(CCStringTest, CreateWithDataEndsAtTheFirstZeroByte)
{
    const unsigned char withZero[] = {'a', 'b', 0, 'c'};
    const unsigned char noZero[] = {'x', 'y', 'z'};

    CCString* cut = CCString::createWithData(withZero, sizeof(withZero));
    // With no zero byte, the given length alone ends the text, here after "xy".
    CCString* prefix = CCString::createWithData(noZero, 2);

    EXPECT_STREQ("ab", cut->getCString());
    EXPECT_EQ(2u, cut->length());
    EXPECT_STREQ("xy", prefix->getCString());
    EXPECT_EQ(nullptr, CCString::createWithData(nullptr, 4));
}

TEST(CCStringTest, IsEqualComparesTextOfStringsOnly)
{
    CCString* str = CCString::create("5");

    EXPECT_TRUE(str->isEqual(CCString::create("5")));
    EXPECT_FALSE(str->isEqual(CCString::create("5 ")));
    EXPECT_FALSE(str->isEqual(CCInteger::create(5)));
    EXPECT_FALSE(str->isEqual(nullptr));
}

TEST(CCStringTest, CopyIsANewStringOwnedByTheCaller)
{
    CCString* str = CCString::create("text");

    CCObject* copy = str->copy();

    EXPECT_NE(str, copy);
    EXPECT_EQ(1u, copy->retainCount());
    EXPECT_TRUE(str->isEqual(copy));
    copy->release();
}

TEST(CCStringTest, CompareIsStrcmpAndTakesNullAsEmpty)
{
    CCString str("b");

    EXPECT_EQ(0, str.compare("b"));
    EXPECT_LT(0, str.compare("a"));
    EXPECT_GT(0, str.compare("c"));
    // Null compares as the empty string, so "b" is greater, and a string built from null equals
    // "".
    EXPECT_LT(0, str.compare(nullptr));
    EXPECT_EQ(0, CCString(static_cast<const char*>(nullptr)).compare(""));
}

}
