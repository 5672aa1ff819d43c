/*
 * Checks CCPoint, CCSize and CCRect against fixed numbers. It covers equality within
 * single-precision epsilon, inclusive fuzzy matching, component-wise arithmetic, signed angles and
 * rotation, rectangle extents, and edge-inclusive containment and intersection. Tests share no
 * state, and the table-driven ones print the differing coordinates when they fail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cocoa/CCGeometry.h"
#include "lantern/cocoa/GeometryExpectations.h"

using namespace lantern;
using lantern_test::pointNear;

namespace {

// A quarter turn in radians, narrowed to float to match the float results of getAngle and
// rotateByAngle.
const float kHalfPi = static_cast<float>(M_PI / 2);

TEST(Point, EqualsToleratesOnlyTheSinglePrecisionEpsilon)
{
    struct Case
    {
        CCPoint a;
        CCPoint b;
        bool equal;
    };
    // 1e-8 lies inside the single-precision epsilon (about 1.19e-7) and 1e-6 lies outside it, so
    // the first two rows pin the tolerance from both sides. The third row checks y with a negative
    // offset.
    const Case cases[] = {
        {CCPoint(0, 0), CCPoint(1e-8f, 0), true},
        {CCPoint(0, 0), CCPoint(1e-6f, 0), false},
        {CCPoint(0, 0), CCPoint(0, -1e-6f), false},
        {CCPoint(5, 7), CCPoint(5, 7), true},
    };
    for (const Case& c : cases)
    {
        // Both directions are asserted, so a comparison that measured only one side's offset would
        // fail.
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.b.x << ", " << c.b.y;
        EXPECT_EQ(c.b.equals(c.a), c.equal) << c.b.x << ", " << c.b.y;
    }
}

TEST(Size, EqualsToleratesOnlyTheSinglePrecisionEpsilon)
{
    EXPECT_TRUE(CCSize(10, 20).equals(CCSize(10, 20 + 1e-8f)));
    EXPECT_FALSE(CCSize(0, 0).equals(CCSize(1e-6f, 0)));
}

TEST(Rect, EqualsComparesAllFourComponents)
{
    const CCRect rect(1, 2, 3, 4);
    EXPECT_TRUE(rect.equals(CCRect(1, 2, 3, 4)));
    EXPECT_FALSE(rect.equals(CCRect(1, 2, 3, 4.001f)));
    EXPECT_FALSE(rect.equals(CCRect(1.001f, 2, 3, 4)));
}

TEST(Point, FuzzyEqualsIncludesTheVarianceBounds)
{
    const CCPoint p(1, 1);
    // (1.5, 0.5) is off from (1, 1) by exactly the variance on both axes and still matches, so the
    // bounds are inclusive. An offset of 0.75 on one axis fails.
    EXPECT_TRUE(p.fuzzyEquals(CCPoint(1.5f, 0.5f), 0.5f));
    EXPECT_FALSE(p.fuzzyEquals(CCPoint(1.75f, 1), 0.5f));
    EXPECT_FALSE(p.fuzzyEquals(CCPoint(1, 0.25f), 0.5f));
}

TEST(Point, ArithmeticIsComponentWise)
{
    const CCPoint a(1, 2);
    const CCPoint b(3, 5);
    EXPECT_TRUE(pointNear(a + b, 4, 7));
    EXPECT_TRUE(pointNear(a - b, -2, -3));
    EXPECT_TRUE(pointNear(-a, -1, -2));
    EXPECT_TRUE(pointNear(a * 3, 3, 6));
    EXPECT_TRUE(pointNear(b / 2, 1.5f, 2.5f));
    EXPECT_TRUE(pointNear(CCPoint(CCSize(8, 9)), 8, 9));
}

TEST(Point, GetAngleIsSignedFromThisToOther)
{
    // From +x to +y is +pi/2 and the reverse is -pi/2, so the angle is signed counterclockwise
    // from this vector to the other. Opposite diagonals give pi.
    EXPECT_NEAR(CCPoint(1, 0).getAngle(CCPoint(0, 1)), kHalfPi, 1e-6);
    EXPECT_NEAR(CCPoint(0, 1).getAngle(CCPoint(1, 0)), -kHalfPi, 1e-6);
    EXPECT_NEAR(CCPoint(2, 2).getAngle(CCPoint(-3, -3)), M_PI, 1e-6);
}

TEST(Point, GetAngleTreatsZeroVectorAsUnitX)
{
    // A zero-length start vector acts as (1, 0): the angle to (0, 5) is pi/2, and to (7, 0) it is
    // exactly zero.
    EXPECT_NEAR(CCPoint(0, 0).getAngle(CCPoint(0, 5)), kHalfPi, 1e-6);
    EXPECT_EQ(CCPoint(0, 0).getAngle(CCPoint(7, 0)), 0.0f);
}

TEST(Point, RotateByAngleTurnsCounterClockwiseAboutPivot)
{
    // (2, 1) is one unit right of pivot (1, 1), and a counterclockwise quarter turn moves it one
    // unit above the pivot, to (1, 2).
    const CCPoint rotated = CCPoint(2, 1).rotateByAngle(CCPoint(1, 1), kHalfPi);
    EXPECT_TRUE(pointNear(rotated, 1, 2));
}

TEST(Rect, MinMidMaxFollowOriginAndSize)
{
    const CCRect rect(1, 2, 3, 5);
    EXPECT_FLOAT_EQ(rect.getMinX(), 1);
    EXPECT_FLOAT_EQ(rect.getMidX(), 2.5f);
    EXPECT_FLOAT_EQ(rect.getMaxX(), 4);
    EXPECT_FLOAT_EQ(rect.getMinY(), 2);
    EXPECT_FLOAT_EQ(rect.getMidY(), 4.5f);
    EXPECT_FLOAT_EQ(rect.getMaxY(), 7);
}

TEST(Rect, ContainsPointIncludesEveryEdge)
{
    const CCRect rect(0, 0, 10, 10);
    struct Case
    {
        CCPoint p;
        bool inside;
    };
    // Corners and points exactly on x or y of 0 or 10 count as inside; leaving by 0.001 on either
    // axis does not.
    const Case cases[] = {
        {CCPoint(0, 0), true},      {CCPoint(10, 10), true},  {CCPoint(10, 0), true},
        {CCPoint(5, 5), true},      {CCPoint(10.001f, 5), false},
        {CCPoint(5, -0.001f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rect.containsPoint(c.p), c.inside) << c.p.x << ", " << c.p.y;
}

TEST(Rect, IntersectsRectCountsTouchingEdges)
{
    const CCRect rect(0, 0, 10, 10);
    struct Case
    {
        CCRect other;
        bool intersects;
    };
    // Rectangles are treated as closed, so sharing only an edge or a single corner counts as
    // intersecting.
    const Case cases[] = {
        {CCRect(10, 0, 5, 5), true},          // touching the right edge
        {CCRect(10.001f, 0, 5, 5), false},
        {CCRect(-5, -5, 5, 5), true},         // touching a corner
        {CCRect(2, 2, 1, 1), true},           // inside
        {CCRect(-10, -10, 30, 30), true},     // around
        {CCRect(0, 10.5f, 10, 10), false},    // above
        {CCRect(-20, 0, 5, 10), false},       // left
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rect.intersectsRect(c.other), c.intersects)
            << c.other.origin.x << ", " << c.other.origin.y;
        EXPECT_EQ(c.other.intersectsRect(rect), c.intersects)
            << c.other.origin.x << ", " << c.other.origin.y;
    }
}

TEST(Geometry, ZeroValuesAndMakersBuildTheExpectedValues)
{
    EXPECT_TRUE(CCRectZero.equals(CCRectMake(0, 0, 0, 0)));
    EXPECT_TRUE(CCSizeZero.equals(CCSizeMake(0, 0)));
    EXPECT_TRUE(CCPointZero.equals(CCPointMake(0, 0)));

    CCRect rect;
    rect.setRect(1, 2, 3, 4);
    EXPECT_TRUE(rect.equals(CCRectMake(1, 2, 3, 4)));
}

}  // namespace
