/*
 * Tests the UTF-8 helpers: conversion to UTF-16 units, either up to a byte limit or to a
 * terminator, character counting, the Unicode white-space test, trimming trailing white space from
 * a unit vector, and UTF-16 length and copy. Inputs are copied into blocks of exactly their size,
 * so limited cases carry no terminator and any read past the limit is reported. toUtf16 owns the
 * returned array, checks that the unit after the last is 0, and returns the units as a vector.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/ccUTF8.h"

using namespace lantern;

namespace {

typedef std::vector<unsigned short> Units;

// The text copied into a heap block of exactly its size, so the sanitizer reports any
// read past the end.
std::unique_ptr<char[]> exactCopy(const std::string& bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

Units toUtf16(const std::string& bytes, int limit, int* count)
{
    std::unique_ptr<char[]> text = exactCopy(bytes);
    // A limit of -1 reads up to the NUL terminator.
    std::unique_ptr<unsigned short[]> units(cc_utf8_to_utf16(text.get(), limit, count));
    // The array holds count units followed by a terminating 0.
    EXPECT_EQ(0, units[*count]);
    return Units(units.get(), units.get() + *count);
}

TEST(ccUTF8, ConvertsToUtf16UnitsAndCutsAboveTheBasicPlane)
{
    struct Case
    {
        const char* what;
        std::string text;
        Units units;
    };
    // Each bad sequence maps to one 0xFFFF. That covers a lone continuation byte, bytes FE and FF,
    // a lead byte whose following bytes are wrong (they are consumed with it), and a sequence cut
    // short by the terminator.
    const Case cases[] = {
        {"ascii", std::string("Hi!\0", 4), {'H', 'i', '!'}},
        {"empty", std::string("\0", 1), {}},
        {"two bytes", std::string("\xc3\xa9\0", 3), {0x00E9}},
        {"three bytes", std::string("\xe4\xb8\xad\xe6\x96\x87\0", 7), {0x4E2D, 0x6587}},
        {"four bytes keep the low 16 bits", std::string("\xf0\x9f\x98\x80\0", 5), {0xF600}},
        {"lone continuation byte", std::string("a\x80z\0", 4), {'a', 0xFFFF, 'z'}},
        {"bytes FE and FF", std::string("\xfe\xff\0", 3), {0xFFFF, 0xFFFF}},
        {"bad continuation swallows its sequence", std::string("\xe4" "ab" "c\0", 5), {0xFFFF, 'c'}},
        {"cut by the terminator", std::string("x\xe4\xb8\0", 4), {'x', 0xFFFF}},
        {"lead byte just before the terminator", std::string("\xf0\0", 2), {0xFFFF}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int count = -1;
        EXPECT_EQ(c.units, toUtf16(c.text, -1, &count));
        EXPECT_EQ(static_cast<int>(c.units.size()), count);
    }
}

TEST(ccUTF8, ByteLimitCountsOnlyWholeCharacters)
{
    // "a", "é" (2 bytes), "中" (3 bytes): 6 bytes, with no terminator.
    const std::string text = "a\xc3\xa9\xe4\xb8\xad";
    struct Case
    {
        int limit;
        long count;
    };
    // A limit that cuts into a character counts only the whole ones before it. For example, limit
    // 5 ends two bytes into the 3-byte character, giving 2, and limit 2 ends inside the 2-byte
    // one, giving 1.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        std::unique_ptr<char[]> exact = exactCopy(text.substr(0, c.limit));
        EXPECT_EQ(c.count, cc_utf8_strlen(exact.get(), c.limit));
        int count = -1;
        // The conversion must stop at the same whole characters.
        const Units units = toUtf16(text.substr(0, c.limit), c.limit, &count);
        EXPECT_EQ(c.count, count);
    }
    const std::string terminated = text + '\0';
    std::unique_ptr<char[]> exact = exactCopy(terminated);
    // With a terminator, both -1 and a limit of 100 stop at the NUL, giving 3.
    EXPECT_EQ(3, cc_utf8_strlen(exact.get(), -1));
    EXPECT_EQ(3, cc_utf8_strlen(exact.get(), 100));
    // Null and empty text both count as 0.
    EXPECT_EQ(0, cc_utf8_strlen(nullptr, -1));
    EXPECT_EQ(0, cc_utf8_strlen("", -1));
}

TEST(ccUTF8, NullTextGivesAnEmptyArray)
{
    int count = -1;
    // Null text still yields a buffer holding one 0, which the unique_ptr frees.
    std::unique_ptr<unsigned short[]> units(cc_utf8_to_utf16(nullptr, -1, &count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, units[0]);
}

TEST(ccUTF8, WhiteSpaceIsTheUnicodeSet)
{
    const unsigned short spaces[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000,
                                     0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (unsigned short ch : spaces)
    {
        EXPECT_TRUE(isspace_unicode(ch)) << ch;
    }
    // These sit next to the white-space ranges or are format characters, and none counts as white
    // space.
    const unsigned short others[] = {0x00, 0x08, 0x0E, 0x1F, 'a', 0x84, 0x86, 0x200B, 0x180E, 0xFEFF, 0x3001};
    for (unsigned short ch : others)
    {
        EXPECT_FALSE(isspace_unicode(ch)) << ch;
    }
}

TEST(ccUTF8, TrimRemovesOnlyTheTrailingRunOfWhiteSpace)
{
    struct Case
    {
        Units in;
        Units out;
    };
    // Only the trailing run is removed, so leading and inner spaces stay; 0x3000 and 0x00A0 count
    // as white space, and an empty vector stays empty.
    const Case cases[] = {
        {{' ', 0x3000, '\n'}, {}},
        {{'a', ' ', 'b'}, {'a', ' ', 'b'}},
        {{' ', 'a', ' ', 0x00A0}, {' ', 'a'}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        Units units = c.in;
        cc_utf8_trim_ws(&units);
        EXPECT_EQ(c.out, units);
    }
}

TEST(ccUTF8, FindLastNotChar)
{
    // Gives the index of the last unit that differs from the character, or -1 when there is none.
    EXPECT_EQ(1, cc_utf8_find_last_not_char(Units{'a', 'b', ' ', ' '}, ' '));
    EXPECT_EQ(-1, cc_utf8_find_last_not_char(Units{' ', ' '}, ' '));
    EXPECT_EQ(-1, cc_utf8_find_last_not_char(Units{}, ' '));
    EXPECT_EQ(0, cc_utf8_find_last_not_char(Units{'x'}, ' '));
}

TEST(ccUTF8, Utf16LengthAndVector)
{
    const unsigned short text[] = {'a', 0x4E2D, 'c', 0};
    EXPECT_EQ(3, cc_wcslen(text));
    EXPECT_EQ((Units{'a', 0x4E2D, 'c'}), cc_utf16_vec_from_utf16_str(text));
    const unsigned short empty[] = {0};
    EXPECT_EQ(0, cc_wcslen(empty));
    EXPECT_TRUE(cc_utf16_vec_from_utf16_str(empty).empty());
    // A null pointer has length 0.
    EXPECT_EQ(0, cc_wcslen(nullptr));
}

}
