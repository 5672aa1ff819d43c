/*
 * Tests progress timers over a red sprite: the vertices each type builds for a percentage, when
 * that geometry is dropped and rebuilt, what reaches the screen, and how the progress actions
 * drive the percentage. The fixture makes a 200 × 100 texture in SetUp and releases it after
 * purging the director in TearDown. makeTimer wraps a fresh sprite of that texture, and drawAlone
 * runs one frame of a scene holding the timer. Geometry is read straight from getVertexData and
 * compared by samePoints, while pixels come from readFrame and are classed by isRed and isClear.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "actions/CCActionManager.h"
#include "actions/CCProgressFromTo.h"
#include "actions/CCProgressTo.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "misc_nodes/CCProgressTimer.h"
#include "platform/linux/CCEGLView.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CountingGL.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"
#include "textures/CCTexture2D.h"

using namespace lantern;
using lantern_test::RGBAImage;

namespace {

const int kSpriteWidth = 200;
const int kSpriteHeight = 100;

// Timers over an opaque red sprite of 200 x 100 points, drawn by the director on the headless
// view in a 2D projection, so that a unit point of the sprite is exactly a pixel.
class ProgressTimer : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
        director()->setProjection(kCCDirectorProjection2D);
        const std::vector<uint8_t> red(kSpriteWidth * kSpriteHeight * 4, 0);
        std::vector<uint8_t> pixels = red;
        // Starting from all zeros, setting the byte at offset 0 and offset 3 of every 4 makes each
        // pixel (255, 0, 0, 255).
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            pixels[i] = 255;
            pixels[i + 3] = 255;
        }
        m_texture = new CCTexture2D();
        // The content size equals the pixel size, so under the 2D projection one point is one
        // pixel.
        m_texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, kSpriteWidth, kSpriteHeight,
                                CCSize(kSpriteWidth, kSpriteHeight));
    }
    void TearDown() override
    {
        // The actions are removed and the director purged before the fixture's own texture
        // reference is released last.
        director()->getActionManager()->removeAllActions();
        director()->purgeDirector();
        m_texture->release();
    }

    static CCDirector* director() { return CCDirector::sharedDirector(); }

    CCProgressTimer* makeTimer(CCProgressTimerType type, CCPoint midpoint, CCPoint rate)
    {
        // Each call makes a new sprite, so timers never share a sprite; only the texture is
        // shared.
        CCProgressTimer* timer = CCProgressTimer::create(CCSprite::createWithTexture(m_texture));
        timer->setType(type);
        timer->setMidpoint(midpoint);
        timer->setBarChangeRate(rate);
        return timer;
    }

    // The timer with its bottom-left corner at the origin of the frame; rows count from the top.
    RGBAImage drawAlone(CCProgressTimer* timer)
    {
        // Anchor (0, 0) puts the bottom-left corner at the node's position, the origin. Sprite
        // point (x, y) is then frame pixel (x, bottomRow - y).
        timer->setAnchorPoint(CCPoint(0, 0));
        CCScene* scene = CCScene::create();
        scene->addChild(timer);
        director()->runWithScene(scene);
        director()->mainLoop();
        return lantern_test::readFrame();
    }

    CCTexture2D* m_texture = nullptr;
};

// Positions of the built vertices, in sprite points.
std::vector<CCPoint> positions(CCProgressTimer* timer)
{
    std::vector<CCPoint> out;
    // getVertexCount stays 0 until a change of percentage builds geometry, so the result may be
    // empty.
    for (int i = 0; i < timer->getVertexCount(); ++i)
    {
        const ccV2F_C4B_T2F& v = timer->getVertexData()[i];
        out.push_back(CCPoint(v.vertices.x, v.vertices.y));
    }
    return out;
}

::testing::AssertionResult samePoints(const std::vector<CCPoint>& got, const std::vector<CCPoint>& want)
{
    if (got.size() != want.size())
    {
        return ::testing::AssertionFailure() << got.size() << " vertices, not " << want.size();
    }
    for (size_t i = 0; i < got.size(); ++i)
    {
        // The 1e-3 tolerance per axis absorbs float rounding in the geometry maths.
        if (std::fabs(got[i].x - want[i].x) > 1e-3f || std::fabs(got[i].y - want[i].y) > 1e-3f)
        {
            return ::testing::AssertionFailure() << "vertex " << i << " at (" << got[i].x << ", " << got[i].y
                                                 << "), not (" << want[i].x << ", " << want[i].y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

bool isRed(const uint8_t* p)
{
    // The thresholds absorb small blending and rounding errors. Alpha is not checked.
    return p[0] > 250 && p[1] < 5 && p[2] < 5;
}

bool isClear(const uint8_t* p)
{
    return p[0] < 5 && p[1] < 5 && p[2] < 5;
}

TEST_F(ProgressTimer, StartsEmptyAndClampsItsPercentage)
{
    CCProgressTimer* timer = CCProgressTimer::create(CCSprite::createWithTexture(m_texture));

    EXPECT_EQ(timer->getType(), kCCProgressTimerTypeRadial);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    EXPECT_TRUE(timer->getMidpoint().equals(CCPoint(0.5f, 0.5f)));
    EXPECT_TRUE(timer->getBarChangeRate().equals(CCPoint(1, 1)));
    EXPECT_TRUE(timer->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
    EXPECT_TRUE(timer->getContentSize().equals(CCSize(kSpriteWidth, kSpriteHeight)));
    EXPECT_EQ(timer->getVertexCount(), 0) << "nothing is drawn before a change of percentage";

    const struct
    {
        float set;
        float stored;
    } cases[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f}, {std::numeric_limits<float>::quiet_NaN(), 42.5f}};
    for (const auto& c : cases)
    {
        timer->setPercentage(c.set);
        EXPECT_EQ(timer->getPercentage(), c.stored) << "set " << c.set;
    }

    // The midpoint is clamped per axis to 0..1, so (2, -1) becomes (1, 0).
    timer->setMidpoint(CCPoint(2, -1));
    EXPECT_TRUE(timer->getMidpoint().equals(CCPoint(1, 0)));
}

TEST_F(ProgressTimer, RadialGeometry)
{
    const float w = kSpriteWidth;
    const float h = kSpriteHeight;
    struct Case
    {
        const char* name;
        float percentage;
        bool reversed;
        std::vector<CCPoint> vertices;
    };
    // Worked case: with midpoint (0.5, 0.5) on 200 × 100, a quarter turns the hand from straight
    // up to straight right, so it meets the edge at (w, h / 2) = (200, 50) after passing the
    // top-right corner.
    const Case cases[] = {
        // Midpoint, top middle, the corners passed, then where the hand meets the edge.
        {"a quarter uncovers the top right", 25, false, {{w / 2, h / 2}, {w / 2, h}, {w, h}, {w, h / 2}}},
        {"half", 50, false, {{w / 2, h / 2}, {w / 2, h}, {w, h}, {w, 0}, {w / 2, 0}}},
        {"full", 100, false, {{w / 2, h / 2}, {w / 2, h}, {w, h}, {w, 0}, {0, 0}, {0, h}, {w / 2, h}}},
        {"reversed, a quarter uncovers the top left", 25, true, {{w / 2, h / 2}, {w / 2, h}, {0, h}, {0, h / 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCProgressTimer* timer = makeTimer(kCCProgressTimerTypeRadial, CCPoint(0.5f, 0.5f), CCPoint(1, 1));
        timer->setReverseDirection(c.reversed);
        timer->setPercentage(c.percentage);
        EXPECT_TRUE(samePoints(positions(timer), c.vertices));
    }
}

TEST_F(ProgressTimer, BarGeometry)
{
    const float w = kSpriteWidth;
    const float h = kSpriteHeight;
    struct Case
    {
        const char* name;
        CCPoint midpoint;
        CCPoint rate;
        bool reversed;
        std::vector<CCPoint> vertices;
    };
    // At 30%, from the left with rate (1, 0), the bar spans x 0 to 0.3 × 200 = 60. Reversed from
    // the middle, the bar is 30% centred on 0.5 (x 70 to 130, that is 0.35w to 0.65w), and the two
    // strips outside it are what gets drawn.
    const Case cases[] = {
        {"from the left", {0, 0.5f}, {1, 0}, false, {{0, h}, {0, 0}, {0.3f * w, h}, {0.3f * w, 0}}},
        {"from the right", {1, 0.5f}, {1, 0}, false, {{0.7f * w, h}, {0.7f * w, 0}, {w, h}, {w, 0}}},
        {"from the bottom", {0, 0}, {0, 1}, false, {{0, 0.3f * h}, {0, 0}, {w, 0.3f * h}, {w, 0}}},
        // Reversed: the sprite shows outside the bar, as two strips.
        {"reversed from the middle", {0.5f, 0.5f}, {1, 0}, true,
         {{0, h}, {0, 0}, {0.35f * w, h}, {0.35f * w, 0}, {0.65f * w, h}, {0.65f * w, 0}, {w, h}, {w, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCProgressTimer* timer = makeTimer(kCCProgressTimerTypeBar, c.midpoint, c.rate);
        timer->setReverseDirection(c.reversed);
        timer->setPercentage(30);
        EXPECT_TRUE(samePoints(positions(timer), c.vertices));
    }
}

TEST_F(ProgressTimer, ChangesOfTypeSpriteOrProgressDirectionDiscardTheGeometry)
{
    CCProgressTimer* timer = makeTimer(kCCProgressTimerTypeBar, CCPoint(0, 0.5f), CCPoint(1, 0));
    timer->setPercentage(30);
    // Each change of type, reverse flag or sprite below empties the vertices. They come back only
    // on a percentage that differs from the stored one.
    ASSERT_EQ(timer->getVertexCount(), 4);

    timer->setType(kCCProgressTimerTypeRadial);
    EXPECT_EQ(timer->getVertexCount(), 0);
    timer->setPercentage(30);
    EXPECT_EQ(timer->getVertexCount(), 0) << "the same percentage again changes nothing";
    timer->setPercentage(35);
    EXPECT_GT(timer->getVertexCount(), 0);

    // setReverseProgress also empties the geometry, like setType does.
    timer->setReverseProgress(true);
    EXPECT_EQ(timer->getVertexCount(), 0);
    timer->setPercentage(40);
    EXPECT_GT(timer->getVertexCount(), 0);

    timer->setSprite(CCSprite::createWithTexture(m_texture));
    EXPECT_EQ(timer->getVertexCount(), 0);
}

// setReverseDirection keeps a drawn bar's block of 4; the reversed bar needs 8, so the next
// change of percentage builds a block of that size, and drawing never reads past the block.
TEST_F(ProgressTimer, ABarReversedAfterItWasDrawnGetsABlockOfItsSize)
{
    // Half a bar from the middle is one strip of 4. Reversing keeps that strip until the next
    // change of percentage.
    CCProgressTimer* timer = makeTimer(kCCProgressTimerTypeBar, CCPoint(0.5f, 0.5f), CCPoint(1, 0));
    timer->setPercentage(50);
    ASSERT_EQ(timer->getVertexCount(), 4);
    timer->setReverseDirection(true);
    {
        lantern_test::CountingGL gl;
        drawAlone(timer);
        EXPECT_EQ(gl.counts().drawArrays, 1) << "the block of 4 is still drawn as one strip";
    }

    // 50.5 differs from 50, so the geometry is rebuilt as 8 vertices in two strips. The bar spans
    // 0.5 ± 0.2525 of 200, that is x 49.5 to 150.5, which leaves x 10 and x 190 red and x 100
    // clear.
    timer->setPercentage(50.5f);
    EXPECT_EQ(timer->getVertexCount(), 8);
    RGBAImage frame;
    {
        lantern_test::CountingGL gl;
        director()->mainLoop();
        frame = lantern_test::readFrame();
        EXPECT_EQ(gl.counts().drawArrays, 2);
    }
    // The row bottomRow - 50 is sprite height 50, the sprite's middle.
    const int bottomRow = lantern_test::kHeadlessHeight - 1;
    EXPECT_TRUE(isRed(frame.at(10, bottomRow - 50))) << "left quarter";
    EXPECT_TRUE(isClear(frame.at(100, bottomRow - 50))) << "middle";
    EXPECT_TRUE(isRed(frame.at(190, bottomRow - 50))) << "right quarter";

    // Back to forward, 50 builds the 4-vertex strip again because the percentage changed from
    // 50.5.
    timer->setReverseDirection(false);
    timer->setPercentage(50);
    EXPECT_EQ(timer->getVertexCount(), 4);
}

// A midpoint on the top edge gives the hand no length: no edge is hit and nothing is drawn.
TEST_F(ProgressTimer, ARadialSweepThatHitsNoEdgeDrawsNothing)
{
    // The midpoint (0.5, 1) lies on the top edge.
    CCProgressTimer* timer = makeTimer(kCCProgressTimerTypeRadial, CCPoint(0.5f, 1), CCPoint(1, 1));
    timer->setPercentage(50);
    EXPECT_EQ(timer->getVertexCount(), 0);

    lantern_test::CountingGL gl;
    drawAlone(timer);
    EXPECT_EQ(gl.counts().drawArrays, 0);
}

TEST_F(ProgressTimer, RefusesANullSprite)
{
    EXPECT_EQ(CCProgressTimer::create(nullptr), nullptr);

    CCSprite* sprite = CCSprite::createWithTexture(m_texture);
    CCProgressTimer* timer = CCProgressTimer::create(sprite);
    // setSprite(nullptr) keeps the current sprite rather than dropping it.
    timer->setSprite(nullptr);
    EXPECT_EQ(timer->getSprite(), sprite);
}

TEST_F(ProgressTimer, ColourAndOpacityReachTheSpriteAndTheVertices)
{
    CCProgressTimer* timer = makeTimer(kCCProgressTimerTypeBar, CCPoint(0, 0), CCPoint(1, 0));
    timer->setPercentage(50);

    // Colour and opacity pass through to the sprite. The vertices take their colours from the
    // sprite's quad, which is compared on red and alpha.
    timer->setColor(ccc3(10, 20, 30));
    timer->setOpacity(128);

    EXPECT_EQ(timer->getSprite()->getColor().g, 20);
    EXPECT_EQ(timer->getOpacity(), 128);
    const ccColor4B want = timer->getSprite()->getQuad().tl.colors;
    for (int i = 0; i < timer->getVertexCount(); ++i)
    {
        const ccColor4B got = timer->getVertexData()[i].colors;
        EXPECT_EQ(got.r, want.r);
        EXPECT_EQ(got.a, want.a);
    }
}

TEST_F(ProgressTimer, DrawsTheUncoveredPartOfTheSprite)
{
    CCProgressTimer* timer = makeTimer(kCCProgressTimerTypeRadial, CCPoint(0.5f, 0.5f), CCPoint(1, 1));
    // 25% uncovers the top-right quarter, sprite points x 100 to 200 and y 50 to 100. x 210 lies
    // beside the sprite.
    timer->setPercentage(25);

    lantern_test::CountingGL gl;
    const RGBAImage frame = drawAlone(timer);
    EXPECT_EQ(gl.counts().drawArrays, 1);

    // Rows count from the top: the sprite's point (x, y) is pixel (x, 959 - y).
    const int bottomRow = lantern_test::kHeadlessHeight - 1;
    EXPECT_TRUE(isRed(frame.at(150, bottomRow - 75))) << "top right";
    EXPECT_TRUE(isClear(frame.at(50, bottomRow - 75))) << "top left";
    EXPECT_TRUE(isClear(frame.at(150, bottomRow - 25))) << "bottom right";
    EXPECT_TRUE(isClear(frame.at(50, bottomRow - 25))) << "bottom left";
    EXPECT_TRUE(isClear(frame.at(210, bottomRow - 75))) << "beside the sprite";
}

TEST_F(ProgressTimer, ProgressActionsRunThePercentage)
{
    struct Case
    {
        const char* name;
        float start;
        CCActionInterval* (*make)();
        float half;
        float end;
    };
    // ProgressTo starts from the timer's current value, except that a full timer counts as 0. So
    // halfway from 30 to 100 is 65, and from 100 it is 50.
    const Case cases[] = {
        {"to 100 from a full timer starts from empty", 100, [] { return (CCActionInterval*)CCProgressTo::create(1, 100); },
         50, 100},
        {"to 100 from 30", 30, [] { return (CCActionInterval*)CCProgressTo::create(1, 100); }, 65, 100},
        {"from 20 to 80", 0, [] { return (CCActionInterval*)CCProgressFromTo::create(1, 20, 80); }, 50, 80},
        {"from 20 to 80 reversed", 0,
         [] { return CCProgressFromTo::create(1, 20, 80)->reverse(); }, 50, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCProgressTimer* timer = makeTimer(kCCProgressTimerTypeBar, CCPoint(0, 0), CCPoint(1, 0));
        timer->setPercentage(c.start);
        CCActionInterval* action = c.make();
        action->startWithTarget(timer);
        // step(0) starts the clock; then two half-second steps reach the middle and the end of the
        // one-second action.
        action->step(0);
        action->step(0.5f);
        EXPECT_NEAR(timer->getPercentage(), c.half, 1e-3);
        action->step(0.5f);
        EXPECT_NEAR(timer->getPercentage(), c.end, 1e-3);

        // copy must keep the dynamic type, including for the reversed action.
        CCActionInterval* copy = static_cast<CCActionInterval*>(action->copy());
        EXPECT_EQ(typeid(*copy), typeid(*action));
        copy->release();
    }

    // A target that is no progress timer is left alone.
    CCNode* node = CCNode::create();
    // Driving a node that is not a progress timer must not touch it; the test only needs the call
    // to return.
    CCProgressTo* to = CCProgressTo::create(1, 50);
    to->startWithTarget(node);
    to->update(0.5f);
}

}
