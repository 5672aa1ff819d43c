// Draw nodes: the vertices of segments and polygons, how the buffer grows, and that the
// whole list is one draw call, on screen at its pixels.

#include <cmath>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "draw_nodes/CCDrawNode.h"
#include "support/CountingGL.h"
#include "support/EffectsTestFixture.h"

using namespace lantern;
using lantern_test::CountingGL;
using lantern_test::EffectsTest;
using lantern_test::RGBAImage;
using lantern_test::pixelNear;

namespace {

// Uses the effects fixture unchanged; the pixel case relies on its drawNode and a frame of 960
// rows.
class DrawNodeTest : public EffectsTest
{
};

::testing::AssertionResult near(float got, float want)
{
    // An absolute tolerance of 1e-4 is tight enough for the four-decimal values the cases expect.
    if (std::fabs(got - want) > 1e-4f)
        return ::testing::AssertionFailure() << got << " is not " << want;
    return ::testing::AssertionSuccess();
}

// Walks only the vertices in use, up to the buffer count rather than the capacity. Colours are
// bytes and are not checked.
bool allFinite(const CCDrawNode* node)
{
    for (unsigned int i = 0; i < node->getBufferCount(); ++i)
    {
        const ccV2F_C4B_T2F& v = node->getBuffer()[i];
        if (!std::isfinite(v.vertices.x) || !std::isfinite(v.vertices.y) || !std::isfinite(v.texCoords.u) ||
            !std::isfinite(v.texCoords.v))
            return false;
    }
    return true;
}

}

TEST_F(DrawNodeTest, ASegmentIsEighteenVerticesAroundItsLine)
{
    CCDrawNode* node = CCDrawNode::create();
    ASSERT_NE(node, nullptr);
    node->drawSegment(CCPoint(10, 20), CCPoint(110, 70), 3, ccc4f(1, 0.5f, 0.25f, 0.75f));

    ASSERT_EQ(node->getBufferCount(), 18u);
    const ccV2F_C4B_T2F& first = node->getBuffer()[0];
    // The first vertex is b + r·(t + n), where t = (0.8944, 0.4472) is the unit direction of (100,
    // 50) and n = (0.4472, −0.8944) is its right-hand normal: 110 + 3·1.3416 = 114.0249 and 70 −
    // 3·0.4472 = 68.6584. The texture coordinate is t + n itself.
    EXPECT_TRUE(near(first.vertices.x, 114.0249f));
    EXPECT_TRUE(near(first.vertices.y, 68.6584f));
    EXPECT_TRUE(near(first.texCoords.u, 1.3416f));
    EXPECT_TRUE(near(first.texCoords.v, -0.4472f));
    for (unsigned int i = 0; i < 18; ++i)
    {
        // Float colours become bytes by truncation: 0.5·255 = 127.5 → 127, 0.25·255 = 63.75 → 63,
        // 0.75·255 = 191.25 → 191.
        const ccColor4B& c = node->getBuffer()[i].colors;
        EXPECT_EQ(c.r, 255);
        EXPECT_EQ(c.g, 127);
        EXPECT_EQ(c.b, 63);
        EXPECT_EQ(c.a, 191);
    }

    // Both ends equal: a dot, the normal falling back to (1, 0).
    node->drawSegment(CCPoint(5, 5), CCPoint(5, 5), 2, ccc4f(1, 1, 1, 1));
    // A segment is 18 vertices whatever its length, so the dot starts at index 18 and brings the
    // count to 36.
    const ccV2F_C4B_T2F& dot = node->getBuffer()[18];
    EXPECT_TRUE(near(dot.vertices.x, 3));
    EXPECT_TRUE(near(dot.vertices.y, 3));
    EXPECT_EQ(node->getBufferCount(), 36u);
}

TEST_F(DrawNodeTest, PolygonsAppendNineVerticesAPointLessSix)
{
    CCPoint square[4] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 10), CCPoint(0, 10)};
    // Each case gives the points, their count and the vertices expected: 4 points → 36 − 6 = 30
    // and 2 → 18 − 6 = 12. One point, no points or a null array append nothing.
    const struct
    {
        const char* name;
        CCPoint* points;
        unsigned int count;
        unsigned int appended;
    } cases[] = {
        {"square", square, 4, 30},
        {"edge", square, 2, 12},
        {"one point", square, 1, 0},
        {"no points", square, 0, 0},
        {"null", nullptr, 4, 0},
    };
    for (const auto& c : cases)
    {
        CCDrawNode* node = CCDrawNode::create();
        // A fresh node for each case, so the count is only what this one call appended.
        node->drawPolygon(c.points, c.count, ccc4f(1, 0, 0, 1), 1, ccc4f(0, 0, 1, 1));
        EXPECT_EQ(node->getBufferCount(), c.appended) << c.name;
        EXPECT_TRUE(allFinite(node)) << c.name;
    }
}

TEST_F(DrawNodeTest, AnInvisibleBorderLeavesAFringeInTheFillColour)
{
    CCPoint square[4] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 10), CCPoint(0, 10)};
    CCDrawNode* node = CCDrawNode::create();
    node->drawPolygon(square, 4, ccc4f(1, 0, 0, 1), 2, ccc4f(0, 0, 1, 0));

    // 30 vertices: 6 for the two fill triangles and then 6 for each of the 4 border edges.
    ASSERT_EQ(node->getBufferCount(), 30u);
    // The fill moves half a unit against the corner offsets ((1, 1) at the origin).
    const ccV2F_C4B_T2F* v = node->getBuffer();
    EXPECT_TRUE(near(v[0].vertices.x, -0.5f));
    EXPECT_TRUE(near(v[0].vertices.y, -0.5f));
    // Vertices 6 to 29 belong to the border. Because its alpha is 0, they carry the fill's red
    // rather than the border's blue.
    for (unsigned int i = 6; i < 30; ++i)
    {
        EXPECT_EQ(v[i].colors.r, 255) << i;
        EXPECT_EQ(v[i].colors.b, 0) << i;
    }
    // First edge, inner points at (0, 0) texture coordinates, outer ones along the edge normal.
    EXPECT_TRUE(near(v[6].texCoords.u, 0));
    EXPECT_TRUE(near(v[6].texCoords.v, 0));
    EXPECT_TRUE(near(v[8].texCoords.u, 0));
    EXPECT_TRUE(near(v[8].texCoords.v, 1));
    EXPECT_TRUE(near(v[8].vertices.x, 9.5f));
    EXPECT_TRUE(near(v[8].vertices.y, 0.5f));
}

TEST_F(DrawNodeTest, AnEdgeThatTurnsBackUsesItsOutgoingNormal)
{
    // At each end of a two-point polygon the outline reverses: the corner factor's divisor is 0.
    CCPoint edge[2] = {CCPoint(0, 0), CCPoint(10, 0)};
    CCDrawNode* node = CCDrawNode::create();
    node->drawPolygon(edge, 2, ccc4f(1, 1, 1, 1), 1, ccc4f(1, 1, 1, 1));

    ASSERT_EQ(node->getBufferCount(), 12u);
    // The divisor of 0 at a turning corner must not put infinities or NaNs into the buffer.
    EXPECT_TRUE(allFinite(node));
    const ccV2F_C4B_T2F* v = node->getBuffer();
    // Edge 0 runs (0, 0) -> (10, 0) with normal (0, 1); inner0 = (0, 0) - 1 * (0, 1).
    EXPECT_TRUE(near(v[0].vertices.x, 0));
    EXPECT_TRUE(near(v[0].vertices.y, -1));
}

TEST_F(DrawNodeTest, TheBufferGrowsByTheRequestOrDoubles)
{
    CCDrawNode* node = CCDrawNode::create();
    // Growth adds the larger of the request and the current capacity: 512 + max(600, 512) = 1112
    // here. The 29th segment below adds max(18, 512) and reaches 1024.
    EXPECT_EQ(node->getBufferCapacity(), 512u);
    node->ensureCapacity(600);
    EXPECT_EQ(node->getBufferCapacity(), 1112u);

    CCDrawNode* doubling = CCDrawNode::create();
    // 28 segments of 18 vertices use 504 of the 512. The 29th needs 522 and forces the buffer to
    // grow.
    for (int i = 0; i < 28; ++i)
        doubling->drawSegment(CCPoint(0, 0), CCPoint(1, 1), 1, ccc4f(1, 1, 1, 1));
    EXPECT_EQ(doubling->getBufferCapacity(), 512u) << "504 in use";
    doubling->drawSegment(CCPoint(0, 0), CCPoint(1, 1), 1, ccc4f(1, 1, 1, 1));
    EXPECT_EQ(doubling->getBufferCapacity(), 1024u);
    EXPECT_EQ(doubling->getBufferCount(), 522u);

    // clear empties the count but keeps the capacity.
    doubling->clear();
    EXPECT_EQ(doubling->getBufferCount(), 0u);
    EXPECT_EQ(doubling->getBufferCapacity(), 1024u);
    // Adding 0xFFFFFFFF to 1024 would wrap an unsigned 32-bit size, so the capacity has to stay as
    // it was.
    doubling->ensureCapacity(0xFFFFFFFFu);
    EXPECT_EQ(doubling->getBufferCapacity(), 1024u) << "a runaway request is refused";
}

TEST_F(DrawNodeTest, EveryShapeIsDrawnInOneCallEvenNone)
{
    CCDrawNode* node = CCDrawNode::create();
    {
        CountingGL gl;
        // The global draw counter is reset so that only this visit is counted. An empty node still
        // issues one drawArrays of 0 vertices.
        g_uNumberOfDraws = 0;
        node->visit();
        EXPECT_EQ(gl.counts().drawArrays, 1);
        EXPECT_EQ(gl.counts().lastDrawArraysCount, 0);
        EXPECT_EQ(g_uNumberOfDraws, 1u);
    }
    CCPoint square[4] = {CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 10), CCPoint(0, 10)};
    node->drawPolygon(square, 4, ccc4f(1, 0, 0, 1), 1, ccc4f(0, 0, 1, 1));
    node->drawSegment(CCPoint(0, 0), CCPoint(50, 50), 2, ccc4f(0, 1, 0, 1));
    CountingGL gl;
    g_uNumberOfDraws = 0;
    node->visit();
    node->visit();
    EXPECT_EQ(gl.counts().drawArrays, 2);
    // 48 = 30 for the square plus 18 for the segment, all in one GL_TRIANGLES call on each visit.
    EXPECT_EQ(gl.counts().lastDrawArraysCount, 48);
    EXPECT_EQ(gl.counts().lastDrawArraysMode, GL_TRIANGLES);
    EXPECT_EQ(g_uNumberOfDraws, 2u);
}

TEST_F(DrawNodeTest, ShapesLandOnTheirPixels)
{
    CCDrawNode* node = CCDrawNode::create();
    CCPoint square[4] = {CCPoint(100, 100), CCPoint(200, 100), CCPoint(200, 200), CCPoint(100, 200)};
    node->drawPolygon(square, 4, ccc4f(1, 0, 0, 1), 4, ccc4f(0, 0, 1, 1));
    node->drawSegment(CCPoint(300, 300), CCPoint(400, 300), 10, ccc4f(0, 1, 0, 1));
    // The move of (5, 5) puts the square over 105..205 and the segment along y = 305.
    node->setPosition(CCPoint(5, 5));

    const RGBAImage frame = drawNode(node);
    auto at = [&](int x, int y) { return frame.at(x, 959 - y); };  // GL y to rows from the top
    EXPECT_TRUE(pixelNear(at(155, 155), 255, 0, 0, 255)) << "fill";
    // After the move the left edge is at x = 105. The border covers both 105 and 102, so it
    // reaches outside the edge; 98 lies past it.
    EXPECT_TRUE(pixelNear(at(105, 155), 0, 0, 255, 255, 2)) << "border, inside the edge";
    EXPECT_TRUE(pixelNear(at(102, 155), 0, 0, 255, 255, 2)) << "border, outside the edge";
    EXPECT_TRUE(pixelNear(at(98, 155), 0, 0, 0, 255)) << "beyond the border";
    EXPECT_TRUE(pixelNear(at(355, 305), 0, 255, 0, 255)) << "segment body";
    // A radius of 10 about y = 305 reaches 315, so 316 is beyond the segment.
    EXPECT_TRUE(pixelNear(at(355, 316), 0, 0, 0, 255)) << "beyond its width";
    // The segment starts at x = 305, so x = 300 falls in its round cap.
    EXPECT_TRUE(pixelNear(at(300, 305), 0, 255, 0, 255)) << "round cap beyond its start";
    // (297, 297) is √(8² + 8²) ≈ 11.3 from the start (305, 305), which is past the radius of 10.
    EXPECT_TRUE(pixelNear(at(297, 297), 0, 0, 0, 255)) << "the cap's corner is cut";
    EXPECT_TRUE(lantern_test::matchesReference(frame, "effects_draw_node_square_and_segment", 2));
}
