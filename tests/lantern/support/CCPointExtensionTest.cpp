/*
 * Checks the point helpers with gtest, favouring edge cases. These include normalising the zero
 * vector, clamp bounds given in reverse, angles between parallel or zero vectors, and parallel or
 * degenerate lines. pointNear compares a point against expected coordinates; a tolerance of 0 asks
 * for an exact match.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lantern/cocoa/GeometryExpectations.h"
#include "support/CCPointExtension.h"

using namespace lantern;
using lantern_test::pointNear;

namespace {

const float kPi = static_cast<float>(M_PI);

TEST(PointHelpers, NormalizeGivesUnitVectorAndUnitXForZero)
{
    EXPECT_TRUE(pointNear(ccpNormalize(ccp(3, 4)), 0.6f, 0.8f, 1e-7f));
    // The zero vector normalises to exactly (1, 0), not NaN.
    EXPECT_TRUE(pointNear(ccpNormalize(ccp(0, 0)), 1, 0, 0));
    EXPECT_FLOAT_EQ(ccpLength(ccpNormalize(ccp(-7, 24))), 1.0f);
}

TEST(PointHelpers, ClampfSwapsReversedBoundsAndIncludesThem)
{
    struct Case
    {
        float value, min, max, expected;
    };
    // Reversed bounds are swapped first, so 5 in 10..0 stays 5 and -20 in 10..-10 becomes -10.
    // Both ends are included.
    const Case cases[] = {
        {5, 10, 0, 5},  {-1, 0, 10, 0},   {11, 0, 10, 10}, {10, 0, 10, 10},
        {0, 0, 10, 0},  {-20, 10, -10, -10}, {20, 10, -10, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clampf(c.value, c.min, c.max), c.expected) << c.value << " in " << c.min << ".." << c.max;
}

TEST(PointHelpers, ClampWorksPerComponent)
{
    EXPECT_TRUE(pointNear(ccpClamp(ccp(-5, 50), ccp(0, 0), ccp(10, 10)), 0, 10));
    // Reversed bounds are swapped per component as well, so (3, 4) stays inside.
    EXPECT_TRUE(pointNear(ccpClamp(ccp(3, 4), ccp(10, 10), ccp(0, 0)), 3, 4));
}

TEST(PointHelpers, PerpTurnsCounterClockwiseAndRPerpClockwise)
{
    EXPECT_TRUE(pointNear(ccpPerp(ccp(1, 0)), 0, 1));
    EXPECT_TRUE(pointNear(ccpRPerp(ccp(1, 0)), 0, -1));
    EXPECT_TRUE(pointNear(ccpPerp(ccpRPerp(ccp(2, 3))), 2, 3));
}

TEST(PointHelpers, UnrotateUndoesRotateByUnitVector)
{
    const CCPoint a = ccp(2, 3);
    const CCPoint b = ccpForAngle(0.7f);
    EXPECT_TRUE(pointNear(ccpUnrotate(ccpRotate(a, b), b), 2, 3));
    // Rotating by the unit vector (0, 1) is a quarter turn counter-clockwise: (1, 0) goes to (0,
    // 1).
    EXPECT_TRUE(pointNear(ccpRotate(ccp(1, 0), ccp(0, 1)), 0, 1));
}

TEST(PointHelpers, ProjectGivesComponentAlongSecondVector)
{
    // The dot product 6 over the squared length 4 scales (2, 0) by 1.5, giving (3, 0). Likewise
    // (1, 0) onto (1, 1) gives half of (1, 1).
    EXPECT_TRUE(pointNear(ccpProject(ccp(3, 4), ccp(2, 0)), 3, 0));
    EXPECT_TRUE(pointNear(ccpProject(ccp(1, 0), ccp(1, 1)), 0.5f, 0.5f));
}

TEST(PointHelpers, LerpMovesFromFirstToSecond)
{
    const CCPoint a = ccp(0, 10);
    const CCPoint b = ccp(4, 2);
    EXPECT_TRUE(pointNear(ccpLerp(a, b, 0), 0, 10));
    EXPECT_TRUE(pointNear(ccpLerp(a, b, 1), 4, 2));
    // At 0.25: x = 0 + 0.25·4 = 1 and y = 10 + 0.25·(2 - 10) = 8.
    EXPECT_TRUE(pointNear(ccpLerp(a, b, 0.25f), 1, 8));
    EXPECT_TRUE(pointNear(ccpMidpoint(a, b), 2, 6));
}

TEST(PointHelpers, AngleHelpersMeasureBetweenVectors)
{
    EXPECT_NEAR(ccpAngle(ccp(1, 0), ccp(0, 3)), kPi / 2, 1e-6);
    EXPECT_NEAR(ccpAngle(ccp(0, 3), ccp(1, 0)), kPi / 2, 1e-6);
    // Near π the arc cosine moves a lot for tiny rounding in the dot product, hence the looser
    // 1e-3.
    EXPECT_NEAR(ccpAngle(ccp(1, 1), ccp(-2, -2)), kPi, 1e-3);
    // The signed angle from (0, 3) to (1, 0) is negative: a clockwise quarter turn.
    EXPECT_NEAR(ccpAngleSigned(ccp(0, 3), ccp(1, 0)), -kPi / 2, 1e-6);
    EXPECT_NEAR(ccpToAngle(ccp(-1, 0)), kPi, 1e-6);
    EXPECT_TRUE(pointNear(ccpForAngle(kPi / 2), 0, 1));
}

TEST(PointHelpers, AngleOfParallelVectorsIsZeroNotNaN)
{
    // The normalised (1, 4) has a float dot product with itself just above 1.
    EXPECT_EQ(ccpAngle(ccp(1, 4), ccp(1, 4)), 0.0f);
    // A scaled copy and a zero-length vector must also give exactly 0.
    EXPECT_EQ(ccpAngle(ccp(1, 4), ccp(2, 8)), 0.0f);
    EXPECT_EQ(ccpAngle(ccp(0, 0), ccp(3, 0)), 0.0f);
}

TEST(PointHelpers, DistanceAndLengthAreEuclidean)
{
    EXPECT_FLOAT_EQ(ccpLength(ccp(3, 4)), 5);
    EXPECT_FLOAT_EQ(ccpDistance(ccp(1, 1), ccp(4, 5)), 5);
    EXPECT_FLOAT_EQ(ccpDistanceSQ(ccp(1, 1), ccp(4, 5)), 25);
    EXPECT_FLOAT_EQ(ccpCross(ccp(1, 0), ccp(0, 1)), 1);
}

// s is the parameter along a→b and t along c→d where the lines meet. For example, a (0, 0), b (1,
// 0) against c (2, -1), d (2, 1) meet at (2, 0), so s = 2 and t = 0.5.
struct LineCase
{
    const char* name;
    CCPoint a, b, c, d;
    bool intersects;
    float s, t;
};

TEST(LineIntersect, ReportsParametersOnBothLines)
{
    const LineCase cases[] = {
        {"crossing diagonals", ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0), true, 0.5f, 0.5f},
        {"crossing beyond the first segment", ccp(0, 0), ccp(1, 0), ccp(2, -1), ccp(2, 1), true, 2.0f, 0.5f},
        {"parallel distinct", ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1), false, 0, 0},
        {"coincident", ccp(0, 0), ccp(1, 0), ccp(2, 0), ccp(3, 0), true, 0, 0},
        {"first degenerate", ccp(1, 1), ccp(1, 1), ccp(0, 2), ccp(2, 0), false, 0, 0},
        {"second degenerate", ccp(0, 0), ccp(2, 2), ccp(3, 3), ccp(3, 3), false, 0, 0},
    };
    for (const LineCase& c : cases)
    {
        float s = -99;
        float t = -99;
        EXPECT_EQ(ccpLineIntersect(c.a, c.b, c.c, c.d, &s, &t), c.intersects) << c.name;
        // s and t are checked only when an intersection is reported; coincident lines are expected
        // to give 0 for both.
        if (c.intersects)
        {
            EXPECT_FLOAT_EQ(s, c.s) << c.name;
            EXPECT_FLOAT_EQ(t, c.t) << c.name;
        }
    }
}

TEST(LineIntersect, AcceptsNullOutputs)
{
    EXPECT_TRUE(ccpLineIntersect(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0), nullptr, nullptr));
}

TEST(SegmentIntersect, NeedsTheCrossingInsideBothSegments)
{
    // Both parameters must lie in 0..1. The second pair crosses at s = 2, outside the first
    // segment, in either argument order, while meeting at an end point (s = 1) still counts.
    EXPECT_TRUE(ccpSegmentIntersect(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0)));
    EXPECT_FALSE(ccpSegmentIntersect(ccp(0, 0), ccp(1, 0), ccp(2, -1), ccp(2, 1)));
    EXPECT_FALSE(ccpSegmentIntersect(ccp(2, -1), ccp(2, 1), ccp(0, 0), ccp(1, 0)));
    EXPECT_TRUE(ccpSegmentIntersect(ccp(0, 0), ccp(1, 0), ccp(1, -1), ccp(1, 1)));
}

TEST(IntersectPoint, GivesTheCrossingOrZeroForParallelLines)
{
    EXPECT_TRUE(pointNear(ccpIntersectPoint(ccp(0, 0), ccp(2, 2), ccp(0, 2), ccp(2, 0)), 1, 1));
    EXPECT_TRUE(pointNear(ccpIntersectPoint(ccp(0, 0), ccp(1, 0), ccp(2, -1), ccp(2, 1)), 2, 0));
    // Parallel lines give (0, 0), matched exactly with tolerance 0.
    EXPECT_TRUE(pointNear(ccpIntersectPoint(ccp(0, 5), ccp(1, 5), ccp(0, 7), ccp(1, 7)), 0, 0, 0));
}

}  // namespace
