/*
 * Checks ccVertexLineToPolygon and ccVertexLineIntersect. The first turns a polyline into a strip
 * of two vertices per point, set off on either side by half the stroke width. Its arguments are
 * the points, the stroke width, the output, the index of the first point to fill and the number of
 * points to fill from there. The pair for point i lands at vertices 2i and 2i+1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/CCVertex.h"

using namespace lantern;

namespace {

// At the right-angle joint the unit offset points along the diagonal, so each of its components is
// 1/√2.
const float kHalfDiagonal = static_cast<float>(M_SQRT1_2);

::testing::AssertionResult vertexNear(const ccVertex2F& v, float x, float y)
{
    if (std::fabs(v.x - x) <= 1e-5f && std::fabs(v.y - y) <= 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "got (" << v.x << ", " << v.y << "), expected (" << x << ", " << y << ")";
}

TEST(VertexLineToPolygon, StraightSegmentGetsStrokeWideEdges)
{
    const CCPoint points[] = {CCPoint(0, 0), CCPoint(10, 0)};
    ccVertex2F vertices[4];
    // Stroke 2 gives offsets of 1. For each point the vertex to the right of the travel direction
    // comes first, here (0, -1) before (0, 1).
    ccVertexLineToPolygon(points, 2, vertices, 0, 2);
    EXPECT_TRUE(vertexNear(vertices[0], 0, -1));
    EXPECT_TRUE(vertexNear(vertices[1], 0, 1));
    EXPECT_TRUE(vertexNear(vertices[2], 10, -1));
    EXPECT_TRUE(vertexNear(vertices[3], 10, 1));
}

TEST(VertexLineToPolygon, UntwistSwapsCrossedJointVertices)
{
    // The right-angle joint's offset points to the inner side first; the swap puts
    // each edge of the strip on one side of the line.
    const CCPoint points[] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 10)};
    ccVertex2F vertices[6];
    ccVertexLineToPolygon(points, 2, vertices, 0, 3);
    EXPECT_TRUE(vertexNear(vertices[0], 0, -1));
    EXPECT_TRUE(vertexNear(vertices[1], 0, 1));
    EXPECT_TRUE(vertexNear(vertices[2], 10 + kHalfDiagonal, -kHalfDiagonal));
    EXPECT_TRUE(vertexNear(vertices[3], 10 - kHalfDiagonal, kHalfDiagonal));
    // The last point uses its segment's direction, (0, 1), so its pair is (11, 10) then (9, 10).
    EXPECT_TRUE(vertexNear(vertices[4], 11, 10));
    EXPECT_TRUE(vertexNear(vertices[5], 9, 10));
}

TEST(VertexLineToPolygon, ExtendingFromOffsetMatchesFullComputation)
{
    const CCPoint points[] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(20, 0)};
    ccVertex2F grown[6];
    ccVertexLineToPolygon(points, 2, grown, 0, 2);
    // Fills only point 2's pair, using point 1 before it, and must match what one full pass gives.
    ccVertexLineToPolygon(points, 2, grown, 2, 1);

    ccVertex2F full[6];
    ccVertexLineToPolygon(points, 2, full, 0, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(vertexNear(grown[i], full[i].x, full[i].y)) << "vertex " << i;
    EXPECT_TRUE(vertexNear(full[2], 10, -1));
    EXPECT_TRUE(vertexNear(full[3], 10, 1));
}

TEST(VertexLineToPolygon, LeavesVerticesBeforeOffsetAlone)
{
    const CCPoint points[] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(20, 5)};
    std::vector<ccVertex2F> vertices(6, ccVertex2F{-7, -7});
    // Slots before the offset must keep their -7 sentinel.
    ccVertexLineToPolygon(points, 2, vertices.data(), 2, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(vertexNear(vertices[i], -7, -7)) << "vertex " << i;
}

TEST(VertexLineToPolygon, FewerThanTwoPointsDoNothing)
{
    const CCPoint points[] = {CCPoint(3, 3)};
    ccVertex2F vertices[2] = {{-7, -7}, {-7, -7}};
    // Counts of 1 and 0 return before writing anything.
    ccVertexLineToPolygon(points, 2, vertices, 0, 1);
    ccVertexLineToPolygon(points, 2, vertices, 0, 0);
    ccVertexLineToPolygon(nullptr, 2, nullptr, 0, 5);
    EXPECT_TRUE(vertexNear(vertices[0], -7, -7));
    EXPECT_TRUE(vertexNear(vertices[1], -7, -7));
}

// The result is the crossing's fraction along a→b, not clamped to the segment. The vertical x = 8
// meets 0..4 at 2.0, and the tilted diagonals meet at (2, 2), halfway along. Parallel or
// zero-length segments give false.
TEST(VertexLineIntersect, GivesCrossingAsFractionOfFirstSegment)
{
    struct Case
    {
        const char* name;
        float ax, ay, bx, by, cx, cy, dx, dy;
        bool intersects;
        float fraction;
    };
    const Case cases[] = {
        {"quarter along", 0, 0, 4, 0, 1, -1, 1, 1, true, 0.25f},
        {"beyond the end", 0, 0, 4, 0, 8, -1, 8, 1, true, 2.0f},
        {"tilted", 1, 1, 3, 3, 1, 3, 3, 1, true, 0.5f},
        {"parallel", 0, 0, 4, 0, 0, 1, 4, 1, false, 0},
        {"degenerate first", 1, 1, 1, 1, 0, 0, 2, 2, false, 0},
        {"degenerate second", 0, 0, 4, 0, 2, 2, 2, 2, false, 0},
    };
    for (const Case& c : cases)
    {
        float fraction = -99;
        EXPECT_EQ(ccVertexLineIntersect(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy, &fraction),
                  c.intersects)
            << c.name;
        if (c.intersects)
        {
            EXPECT_NEAR(fraction, c.fraction, 1e-6) << c.name;
        }
    }
}

}  // namespace
