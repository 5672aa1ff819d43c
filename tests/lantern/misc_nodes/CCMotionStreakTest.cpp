// Motion streaks: how many points a fade holds, when the head is recorded, how points fade
// and drop, the strip's vertices, texture coordinates and colours, and the one draw call.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "misc_nodes/CCMotionStreak.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCVertex.h"
#include "textures/CCTexture2D.h"
#include "support/CountingGL.h"
#include "support/EffectsTestFixture.h"

using namespace lantern;
using lantern_test::CountingGL;
using lantern_test::EffectsTest;

namespace {

class MotionStreakTest : public EffectsTest
{
protected:
    static CCMotionStreak* streak(float fade, float minSeg = 1, float stroke = 10)
    {
        // The colour is orange and there is no texture; the explicit cast picks the texture
        // overload of create over the one taking a file path.
        return CCMotionStreak::create(fade, minSeg, stroke, ccc3(255, 128, 0), static_cast<CCTexture2D*>(nullptr));
    }
    static GLubyte alphaOf(const CCMotionStreak* s, unsigned int point, unsigned int vertex = 0)
    {
        // Each point has two vertices and each vertex has four colour bytes, so point 1, vertex 0
        // reads byte (1 * 2 + 0) * 4 + 3 = 11.
        return s->getColorBytes()[(point * 2 + vertex) * 4 + 3];
    }
};

}

TEST_F(MotionStreakTest, TheFadeSetsCapacityAndLongOrBrokenFadesAreRefused)
{
    // The capacities fit fade × 60 + 2: 0.5 gives 32, 2 gives 122, and 273 gives 16382.
    EXPECT_EQ(streak(0.5f)->getMaxPoints(), 32u);
    EXPECT_EQ(streak(2)->getMaxPoints(), 122u);
    EXPECT_EQ(streak(273)->getMaxPoints(), 16382u);
    EXPECT_FLOAT_EQ(streak(1, -1, 10)->getMinSegment(), 4.0f) << "stroke / 5, squared";
    // The stored minimum is squared, so a requested 3 reads back as 9.
    EXPECT_FLOAT_EQ(streak(1, 3, 10)->getMinSegment(), 9.0f);
    // Each of these fades, whether zero, negative, too long or not finite, makes create return
    // null.
    for (float fade : {0.0f, -1.0f, 300.0f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()})
    {
        EXPECT_EQ(streak(fade), nullptr) << fade;
    }
}

TEST_F(MotionStreakTest, RecordsTheHeadOnlyOnceSetAndFarEnough)
{
    // A minimum segment of 5 is kept as 25, and a head is compared against that in squared
    // distance.
    CCMotionStreak* s = streak(1, 5);
    s->update(1.0f / 60);
    EXPECT_EQ(s->getPointCount(), 0u) << "no position yet";

    s->setPosition(CCPoint(100, 100));
    EXPECT_EQ(s->getPosition().x, 0) << "the node stays at its parent's origin";
    for (int frame = 0; frame < 10; ++frame)
        s->update(1.0f / 60);
    EXPECT_EQ(s->getPointCount(), 1u) << "a head that does not move stays one point";

    s->setPosition(CCPoint(103, 100));
    s->update(1.0f / 60);
    EXPECT_EQ(s->getPointCount(), 1u) << "3 points is below the minimum segment of 5";
    // 106 is 6 from 100, and 36 is at least 25, so this head is recorded.
    s->setPosition(CCPoint(106, 100));
    s->update(1.0f / 60);
    EXPECT_EQ(s->getPointCount(), 2u);
    s->setPosition(CCPoint(103, 105));
    s->update(1.0f / 60);
    EXPECT_EQ(s->getPointCount(), 2u) << "far from the last point, near the one before";
    s->setPosition(CCPoint(112, 100));
    // 112 is 6 from the last point at 106, so a third point is recorded.
    s->update(1.0f / 60);
    EXPECT_EQ(s->getPointCount(), 3u);

    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
    // The node's position is still (112, 100), so the first update after reset records that point
    // at once.
    s->update(1.0f / 60);
    EXPECT_EQ(s->getPointCount(), 1u);
    EXPECT_EQ(s->getPoints()[0].x, 112);
}

TEST_F(MotionStreakTest, PointsFadeLinearlyAndDropAfterTheFadeTime)
{
    CCMotionStreak* s = streak(1, 1);
    s->setPosition(CCPoint(0, 0));
    // By the second update the first point has aged 0.25 s of its 1 s fade, so its alpha is 255 ×
    // 0.75 = 191.25, kept as 191.
    s->update(0.25f);
    s->setPosition(CCPoint(10, 0));
    s->update(0.25f);
    ASSERT_EQ(s->getPointCount(), 2u);
    EXPECT_EQ(alphaOf(s, 0), 191) << "a quarter of its life gone";
    EXPECT_EQ(alphaOf(s, 0, 1), 191);
    EXPECT_EQ(alphaOf(s, 1), 255);

    // After another 0.5 s the first point is 0.75 s old, giving 63.75 → 63, and the second is 0.5
    // s old, giving 127.5 → 127.
    s->update(0.5f);
    EXPECT_EQ(alphaOf(s, 0), 63);
    EXPECT_EQ(alphaOf(s, 1), 127);
    // The first point reaches 1 s and is dropped; the second, now 0.75 s old, moves to index 0
    // with alpha 63.
    s->update(0.25f);
    ASSERT_EQ(s->getPointCount(), 1u) << "the first point lived one second";
    EXPECT_EQ(s->getPoints()[0].x, 10) << "the survivor moved down";
    EXPECT_EQ(alphaOf(s, 0), 63);

    // Tinting rewrites the red, green and blue bytes but leaves alpha as it was.
    s->tintWithColor(ccc3(0, 0, 255));
    const GLubyte* c = s->getColorBytes();
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[2], 255);
    EXPECT_EQ(c[3], 63) << "tinting keeps the fading alpha";
}

TEST_F(MotionStreakTest, AFullStreakWaitsForPointsToFade)
{
    // A 0.5 s fade gives a capacity of 32; the 40 heads arrive 0.001 s apart and 10 apart, so none
    // has faded by the time the streak fills.
    CCMotionStreak* s = streak(0.5f, 1);
    for (int frame = 0; frame < 40; ++frame)
    {
        s->setPosition(CCPoint(frame * 10.0f, 0));
        s->update(0.001f);
    }
    EXPECT_EQ(s->getPointCount(), 32u);
    // Heads 0 to 31 are at x 0 to 310; the last eight were not recorded.
    EXPECT_EQ(s->getPoints()[31].x, 310) << "later heads were not recorded";
}

TEST_F(MotionStreakTest, TheStripFollowsThePointsWithTextureRows)
{
    CCMotionStreak* s = streak(1, 1, 10);
    const CCPoint path[3] = {CCPoint(0, 0), CCPoint(100, 0), CCPoint(100, 100)};
    for (const CCPoint& p : path)
    {
        s->setPosition(p);
        s->update(1.0f / 60);
    }
    ASSERT_EQ(s->getPointCount(), 3u);
    // Fast mode: the first two points together, then only each new point.
    ccVertex2F expected[6];
    // Each point gives two vertices: the first call fills vertices 0 to 3 from points 0 and 1, and
    // the second fills 4 and 5 from point 2.
    ccVertexLineToPolygon(path, 10, expected, 0, 2);
    ccVertexLineToPolygon(path, 10, expected, 2, 1);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(s->getVertices()[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(s->getVertices()[i].y, expected[i].y) << i;
    }
    // Point 2's vertices take u 0 and 1, and its v is its index over the point count, 2 / 3.
    EXPECT_FLOAT_EQ(s->getTexCoords()[4].u, 0);
    EXPECT_FLOAT_EQ(s->getTexCoords()[5].u, 1);
    EXPECT_FLOAT_EQ(s->getTexCoords()[4].v, 2.0f / 3);

    // Outside fast mode the whole strip is rebuilt from every point, so all eight vertices match a
    // single call over the four points.
    s->setFastMode(false);
    s->setPosition(CCPoint(200, 100));
    s->update(1.0f / 60);
    ccVertex2F recomputed[8];
    const CCPoint longer[4] = {path[0], path[1], path[2], CCPoint(200, 100)};
    ccVertexLineToPolygon(longer, 10, recomputed, 0, 4);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(s->getVertices()[i].x, recomputed[i].x) << i;
        EXPECT_FLOAT_EQ(s->getVertices()[i].y, recomputed[i].y) << i;
    }
}

TEST_F(MotionStreakTest, DrawsOneStripOnceItHasTwoPoints)
{
    CCMotionStreak* s = streak(2, 1, 20);
    s->setPosition(CCPoint(100, 300));
    s->update(1.0f / 60);
    {
        CountingGL gl;
        s->visit();
        EXPECT_EQ(gl.counts().drawCalls(), 0) << "one point draws nothing";
    }
    s->setPosition(CCPoint(300, 300));
    s->update(1.0f / 60);
    // Another node's texture is bound before: a streak without texture must not show it.
    const GLubyte white[4] = {255, 255, 255, 255};
    CCTexture2D* other = new CCTexture2D();
    other->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1));
    // A texture from elsewhere is left bound before the visit, so a streak that drew with it would
    // be caught by the binding check.
    ccGLBindTexture2D(other->getName());
    CountingGL gl;
    // The global draw counter is reset so that only the visit's own increment is counted.
    g_uNumberOfDraws = 0;
    s->visit();
    EXPECT_EQ(gl.counts().drawArrays, 1);
    EXPECT_EQ(gl.counts().lastDrawArraysMode, GL_TRIANGLE_STRIP);
    // Two points with two vertices each make one strip of 4.
    EXPECT_EQ(gl.counts().lastDrawArraysCount, 4);
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The streak leaves texture 0 bound rather than drawing with whatever was bound before.
    EXPECT_EQ(bound, 0);
    other->release();
}

TEST_F(MotionStreakTest, TheRibbonShowsItsColourAcrossItsStroke)
{
    const std::string path = writePngFile("white.png", 2, 2, std::vector<uint8_t>(16, 255));
    // A 2 by 2 white texture lets the red colour show unchanged; a stroke of 20 makes the ribbon
    // reach 10 either side of y 300.
    CCMotionStreak* s = CCMotionStreak::create(2, 1, 20, ccc3(255, 0, 0), path.c_str());
    ASSERT_NE(s, nullptr);
    s->setPosition(CCPoint(100, 300));
    s->update(1.0f / 60);
    s->setPosition(CCPoint(300, 300));
    s->update(1.0f / 60);

    const lantern_test::RGBAImage frame = drawNode(s);
    auto at = [&](int x, int y) { return frame.at(x, 959 - y); };  // GL y to rows from the top
    // Mid-ribbon and 8 above the centre line are red within 3; 12 above and 10 left of the first
    // point are background.
    EXPECT_TRUE(lantern_test::pixelNear(at(200, 300), 255, 0, 0, 255, 3));
    EXPECT_TRUE(lantern_test::pixelNear(at(200, 308), 255, 0, 0, 255, 3));
    EXPECT_TRUE(lantern_test::pixelNear(at(200, 312), 0, 0, 0, 255));
    EXPECT_TRUE(lantern_test::pixelNear(at(90, 300), 0, 0, 0, 255));
}
