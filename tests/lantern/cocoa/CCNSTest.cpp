/*
 * Checks the parsers that read "{a,b}" text into points and sizes and "{{x,y},{w,h}}" text into
 * rectangles. Wrong brace structure, a wrong component count or a null pointer yields the all-zero
 * value.
 */
#include <gtest/gtest.h>

#include "cocoa/CCNS.h"
#include "lantern/cocoa/GeometryExpectations.h"

using namespace lantern;
using lantern_test::pointNear;
using lantern_test::rectNear;

namespace {

// One row of the table used by both the point and the size tests: the input text and the two
// expected components.
struct PairCase
{
    const char* text;
    float first;
    float second;
};

// Shared by points and sizes: both use the same "{a,b}" form.
const PairCase kPairCases[] = {
    {"{3,4}", 3, 4},
    {"{3, 4}", 3, 4},
    {"{12.5,-3}", 12.5f, -3},
    {"  {1e2,7px} trailing", 100, 7},
    {"{abc,5}", 0, 5},
    {"{3,4,5}", 0, 0},
    {"{3,}", 0, 0},
    {"{,4}", 0, 0},
    {"3,4", 0, 0},
    {"{3,4", 0, 0},
    {"}3,4{", 0, 0},
    {"{{3,4}}", 0, 0},
    {"{}", 0, 0},
    {"{34}", 0, 0},
    {"", 0, 0},
};

TEST(PointFromString, ReadsBraceFormAndGivesZeroForMalformedText)
{
    // A tolerance of zero demands exact values. Each component is read as a leading float, so
    // "1e2" gives 100, "7px" gives 7 and "abc" gives 0. Leading spaces and text after the closing
    // brace are ignored.
    for (const PairCase& c : kPairCases)
        EXPECT_TRUE(pointNear(CCPointFromString(c.text), c.first, c.second, 0)) << '"' << c.text << '"';
}

TEST(SizeFromString, ReadsWidthThenHeightAndGivesZeroForMalformedText)
{
    for (const PairCase& c : kPairCases)
    {
        const CCSize size = CCSizeFromString(c.text);
        EXPECT_EQ(size.width, c.first) << '"' << c.text << '"';
        EXPECT_EQ(size.height, c.second) << '"' << c.text << '"';
    }
}

TEST(FromString, NullTextGivesZero)
{
    EXPECT_TRUE(CCPointFromString(nullptr).equals(CCPointZero));
    EXPECT_TRUE(CCSizeFromString(nullptr).equals(CCSizeZero));
    EXPECT_TRUE(CCRectFromString(nullptr).equals(CCRectZero));
}

TEST(RectFromString, ReadsOriginThenSizeAndGivesZeroForMalformedText)
{
    struct Case
    {
        const char* text;
        float x, y, width, height;
    };
    // Spaces around braces and numbers are accepted. A missing brace, a missing comma between the
    // inner pairs, an extra component or a flat four-number list each give the zero rectangle.
    const Case cases[] = {
        {"{{1,2},{30,40}}", 1, 2, 30, 40},
        {"{{ -1.5 , 2 }, { 3 , 4 }}", -1.5f, 2, 3, 4},
        {"{{1,2},{30}}", 0, 0, 0, 0},
        {"{{1,2},{30,40}", 0, 0, 0, 0},
        {"{{1,2}{30,40}}", 0, 0, 0, 0},
        {"{{1,2,3},{30,40}}", 0, 0, 0, 0},
        {"{1,2,30,40}", 0, 0, 0, 0},
        {"}}}{", 0, 0, 0, 0},
        {"{{}},{}}", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(rectNear(CCRectFromString(c.text), c.x, c.y, c.width, c.height, 0))
            << '"' << c.text << '"';
    }
}

}  // namespace
