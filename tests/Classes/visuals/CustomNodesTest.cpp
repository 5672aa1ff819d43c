/*
 * Renders and inspects the custom nodes directly in C++ through the effects fixture. It covers fan
 * sprites built from point lists over a generated gradient texture, the guide layer darkening
 * everything outside its holes, the background layer's tile count and viewport, and the colour
 * blink action. SetUp writes fan.png before each case. TearDown pops the autorelease pool before
 * the fixture's own teardown, so the autoreleased nodes made in a case remain valid until it ends.
 * Image checks compare against stored references, or against another frame within a per-channel
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "BackgroudLayer.h"
#include "CCColorBlink.h"
#include "CCFanSprite.h"
#include "UserGuideLayer.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "support/CountingGL.h"
#include "support/EffectsTestFixture.h"

using namespace lantern;
using namespace lantern_test;

namespace {

const float kPi = 3.14159265f;

// An image whose every pixel differs from its neighbours: red rises left to right,
// green bottom to top, blue is constant.
std::vector<uint8_t> gradient(int width, int height)
{
    // Four bytes per pixel, RGBA, with row 0 at the top: row 0 gets the most green and the last
    // row none.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Integer division spreads 0..width-1 over 0..255; for width 32, x = 16 gives 16 * 255
            // / 31 = 131.
            p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<uint8_t>((height - 1 - y) * 255 / (height - 1));
            p[2] = 160;
            p[3] = 255;
        }
    }
    return pixels;
}

// Every pixel within tolerance of the other image's on the colour channels.
::testing::AssertionResult sameColours(const RGBAImage& a, const RGBAImage& b, int tolerance)
{
    if (a.width != b.width || a.height != b.height)
    {
        return ::testing::AssertionFailure() << "sizes differ";
    }
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            for (int ch = 0; ch < 3; ++ch)
            {
                // Only channels 0 to 2 are compared, so alpha never fails a match; the first pixel
                // out of tolerance ends the scan and is reported with both values.
                if (std::abs(a.at(x, y)[ch] - b.at(x, y)[ch]) > tolerance)
                {
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << ch
                                                         << ": " << int(a.at(x, y)[ch]) << " against "
                                                         << int(b.at(x, y)[ch]);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

RGBAImage filled(int width, int height, uint8_t grey)
{
    RGBAImage image;
    image.width = width;
    image.height = height;
    // Every byte, alpha included, becomes grey; sameColours ignores the alpha.
    image.pixels.assign(static_cast<size_t>(width) * height * 4, grey);
    return image;
}

class CustomNodes : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        writePngFile("fan.png", 32, 32, gradient(32, 32));
    }

    void TearDown() override
    {
        // Releases the objects autoreleased during the case before the fixture tears down.
        CCPoolManager::sharedPoolManager()->pop();
        EffectsTest::TearDown();
    }

    // Points are in the sprite's unit square and are passed by address. The scale of 2 doubles the
    // drawn fan, and callers comparing against a plain sprite set it back to 1.
    static CCFanSprite* fan(const std::vector<CCPoint>& points, const CCPoint& position)
    {
        CCFanSprite* sprite = CCFanSprite::create("fan.png");
        EXPECT_NE(sprite, nullptr);
        for (const CCPoint& point : points)
        {
            sprite->AddFanPoint(&point);
        }
        sprite->setScale(2);
        sprite->setPosition(position);
        return sprite;
    }

    // Points lie evenly on the circle inscribed in the unit square. For count 4, the angles 0,
    // pi/2, pi and 3pi/2 give (1, 0.5), (0.5, 1), (0, 0.5) and (0.5, 0).
    static std::vector<CCPoint> circle(int count)
    {
        std::vector<CCPoint> points;
        for (int i = 0; i < count; ++i)
        {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
            points.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        }
        return points;
    }
};

TEST_F(CustomNodes, FansOfThreeFourAndManyPoints)
{
    CCNode* root = CCNode::create();
    root->addChild(fan({CCPoint(0, 0), CCPoint(1, 0), CCPoint(0.5f, 1)}, CCPoint(40, 40)));
    root->addChild(fan({CCPoint(0, 0), CCPoint(1, 0), CCPoint(1, 0.5f), CCPoint(0, 1)}, CCPoint(120, 40)));
    // Past the 100 points a fixed buffer would hold.
    root->addChild(fan(circle(150), CCPoint(200, 40)));
    CountingGL counting;
    const RGBAImage frame = drawNode(root);
    // Three fans of 3, 4 and 150 points take three draw calls, one per fan whatever its point
    // count.
    EXPECT_EQ(counting.counts().drawCalls(), 3);
    // Fans at x 40, 120 and 200, each scaled by 2, are compared within the 240 x 80 region at the
    // origin.
    RGBAImage corner = readPixels(0, 0, 240, 80);
    EXPECT_TRUE(matchesReference(corner, "fan_sprites_3_4_150", 2));
}

TEST_F(CustomNodes, FourCornersDrawTheSpriteAndTwoPointsDrawItPlain)
{
    CCSprite* plain = CCSprite::create("fan.png");
    plain->setPosition(CCPoint(40, 40));
    const RGBAImage expected = drawNode(plain);
    for (const std::vector<CCPoint>& points :
         {std::vector<CCPoint>{CCPoint(0, 0), CCPoint(1, 0), CCPoint(1, 1), CCPoint(0, 1)},
          std::vector<CCPoint>{CCPoint(0, 0), CCPoint(1, 1)}})
    {
        CCFanSprite* sprite = fan(points, CCPoint(40, 40));
        // Back to scale 1 so the fan matches the plain sprite drawn at the same spot.
        sprite->setScale(1);
        EXPECT_TRUE(sameColours(drawNode(sprite), expected, 1)) << points.size() << " points";
    }
}

TEST_F(CustomNodes, TheFanFollowsTheTextureRectAndCopiesPoints)
{
    CCFanSprite* source = fan({CCPoint(0, 0), CCPoint(1, 0), CCPoint(0.5f, 1)}, CCPoint(40, 40));
    CCFanSprite* copy = CCFanSprite::create();
    ASSERT_NE(copy, nullptr);
    copy->Copy(source);
    // Copy from null keeps the three points taken from source, and AddFanPoint with null adds
    // none.
    copy->Copy(nullptr);
    EXPECT_EQ(copy->fanPoints().size(), 3u);
    copy->AddFanPoint(nullptr);
    EXPECT_EQ(copy->fanPoints().size(), 3u);
    copy->ClearFanList();
    EXPECT_TRUE(copy->fanPoints().empty());
    EXPECT_EQ(CCFanSprite::create("absent.png"), nullptr);

    // Half the texture: the same triangle over the left half of the image.
    source->setTextureRect(CCRect(0, 0, 16, 32));
    ccV3F_C4B_T2F vertex;
    // Point (1, 1) is the far corner of the 16 x 32 rect. It maps to vertex (16, 32) and u 0.5,
    // the rect's right edge in the 32-wide texture.
    source->ParsePt(CCPoint(1, 1), vertex);
    EXPECT_FLOAT_EQ(vertex.vertices.x, 16);
    EXPECT_FLOAT_EQ(vertex.vertices.y, 32);
    EXPECT_NEAR(vertex.texCoords.u, 0.5f, 1e-5);
}

TEST_F(CustomNodes, TheGuideLayerDarkensAllButItsHoles)
{
    CCNode* root = CCNode::create();
    root->addChild(CCLayerColor::create(ccc4(255, 255, 255, 255), 240, 180));
    UserGuideLayer* guide = UserGuideLayer::create(200, 240, 180);
    ASSERT_NE(guide, nullptr);
    guide->addChipRect(CCRect(20, 20, 80, 60));
    guide->addChipRect(CCRect(60, 50, 100, 70));
    root->addChild(guide);
    drawNode(root);
    // The reference shows the white layer darkened everywhere except the two overlapping
    // rectangles.
    EXPECT_TRUE(matchesReference(readPixels(0, 0, 240, 180), "user_guide_two_holes", 1));

    guide->clearChip();
    drawNode(root);
    // With the holes cleared, the whole white area reads back as grey 55.
    EXPECT_TRUE(sameColours(readPixels(0, 0, 240, 180), filled(240, 180, 55), 1));
}

// tiles is the expected child count of the layer's tile node for that image and size.
struct TileCase
{
    const char* name;
    int tile;
    float width;
    float height;
    unsigned int tiles;
};

TEST_F(CustomNodes, BackgroundTilesCoverTheAreaToTheNearestTile)
{
    writePngFile("t300.png", 300, 300, gradient(300, 300));
    writePngFile("t256.png", 256, 256, gradient(256, 256));
    writePngFile("t1.png", 1, 1, {1, 2, 3, 255});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Counts round to the nearest tile in each direction. For 300-pixel tiles over 640 x 960, 2.13
    // and 3.2 give 2 x 3. For 256-pixel tiles, 2.5 and 3.75 give 3 x 4. 140 / 300 = 0.47 gives
    // none, and the huge case expects 16384 children rather than 1e14.
    const TileCase cases[] = {
        {"300 over 640 x 960", 300, 640, 960, 2 * 3},
        {"256 over 640 x 960", 256, 640, 960, 3 * 4},
        {"negative width", 300, -640, 960, 0},
        {"not a number", 300, nan, 960, 0},
        {"infinite", 300, 640, inf, 0},
        {"less than half a tile", 300, 140, 960, 0},
        {"one pixel over 1e7 x 1e7", 1, 1e7f, 1e7f, 16384},
    };
    for (const TileCase& c : cases)
    {
        const std::string image = "t" + std::to_string(c.tile) + ".png";
        BackgroudLayer* layer = BackgroudLayer::create(image.c_str(), c.width, c.height);
        ASSERT_NE(layer, nullptr) << c.name;
        // Bad sizes still yield a layer with an empty tile node, whereas a missing image yields no
        // tile node at all.
        ASSERT_NE(layer->getTiles(), nullptr) << c.name;
        EXPECT_EQ(layer->getTiles()->getChildrenCount(), c.tiles) << c.name;
    }
    BackgroudLayer* missing = BackgroudLayer::create("absent.png", 640, 960);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTiles(), nullptr);
}

// Tiles hang from the top of the design height, and the layer draws into a viewport of
// its own size.
TEST_F(CustomNodes, BackgroundDrawsItsTilesIntoItsViewport)
{
    writePngFile("tile.png", 64, 48, gradient(64, 48));
    BackgroudLayer* layer = BackgroudLayer::create("tile.png", 320, 480);
    ASSERT_NE(layer, nullptr);
    // 320 / 64 = 5 columns and 480 / 48 = 10 rows.
    EXPECT_EQ(layer->getTiles()->getChildrenCount(), 5u * 10u);
    const RGBAImage frame = drawNode(layer);
    EXPECT_TRUE(matchesReference(frame, "background_tiles_320x480", 2));
}

// Keeps the GL viewport its draw runs in.
class ViewportProbe : public CCNode
{
public:
    static ViewportProbe* create()
    {
        ViewportProbe* probe = new ViewportProbe();
        probe->autorelease();
        return probe;
    }

    // Records the viewport in effect while the layer visits its children.
    void draw() override { glGetIntegerv(GL_VIEWPORT, seen); }

    // -1 marks a draw that has not run.
    GLint seen[4] = {-1, -1, -1, -1};
};

// Puts the shared view's design size back when the case ends.
class DesignSizeGuard
{
public:
    // Captures the size and policy in place before the case changes them.
    DesignSizeGuard()
        : m_size(CCEGLView::sharedOpenGLView()->getDesignResolutionSize()),
          m_policy(CCEGLView::sharedOpenGLView()->getResolutionPolicy())
    {
    }
    ~DesignSizeGuard() { CCEGLView::sharedOpenGLView()->setDesignResolutionSize(m_size.width, m_size.height, m_policy); }

private:
    CCSize m_size;
    ResolutionPolicy m_policy;
};

// The viewport is given in points of the view, so at every surface scale the layer covers
// the same part of the design area; afterwards the director's viewport is back.
TEST_F(CustomNodes, BackgroundViewportFollowsTheViewsScale)
{
    writePngFile("tile.png", 64, 48, gradient(64, 48));
    BackgroudLayer* layer = BackgroudLayer::create("tile.png", 320.7f, 480);
    ASSERT_NE(layer, nullptr);
    ViewportProbe* probe = ViewportProbe::create();
    layer->addChild(probe);
    DesignSizeGuard guard;
    const struct
    {
        float designWidth;
        float designHeight;
        GLint width;
        GLint height;
    } cases[] = {{640, 960, 320, 480}, {1280, 1920, 160, 240}, {320, 480, 640, 960}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.designWidth);
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(c.designWidth, c.designHeight, kResolutionExactFit);
        // Sets the director's viewport for the new design size before recording it, so the layer's
        // restore can be compared against it.
        director()->setViewport();
        GLint before[4];
        glGetIntegerv(GL_VIEWPORT, before);
        layer->visit();
        EXPECT_EQ(probe->seen[0], 0);
        EXPECT_EQ(probe->seen[1], 0);
        EXPECT_EQ(probe->seen[2], c.width);
        EXPECT_EQ(probe->seen[3], c.height);
        GLint after[4];
        glGetIntegerv(GL_VIEWPORT, after);
        // After the visit the viewport must be the one set before it.
        EXPECT_EQ(std::vector<GLint>(after, after + 4), std::vector<GLint>(before, before + 4));
    }
}

class ColorBlink : public CustomNodes
{
protected:
    ccColor3B colourAt(CCLayerColor* node, CCColorBlink* action, float t)
    {
        // Drives the action directly at progress t, bypassing the action manager.
        action->update(t);
        return node->getColor();
    }
};

TEST_F(ColorBlink, ShowsTheColourInTheFirstHalfOfEachBlink)
{
    CCLayerColor* node = CCLayerColor::create(ccc4(10, 20, 30, 255), 10, 10);
    CCColorBlink* action = CCColorBlink::create(1.0f, 3, ccc3(255, 0, 0));
    action->startWithTarget(node);
    const struct
    {
        float t;
        bool blink;
    } steps[] = {{0.0f, true}, {0.1f, true}, {0.2f, false}, {0.34f, true}, {0.55f, false}, {0.7f, true},
                 {0.9f, false}};
    for (const auto& step : steps)
    {
        const ccColor3B c = colourAt(node, action, step.t);
        SCOPED_TRACE(step.t);
        EXPECT_EQ(c.r, step.blink ? 255 : 10) << step.t;
        EXPECT_EQ(c.g, step.blink ? 0 : 20) << step.t;
    }
    // After stop the node is back at its start colour, red 10.
    action->update(0.0f);
    action->stop();
    EXPECT_EQ(node->getColor().r, 10);
}

TEST_F(ColorBlink, RunsOnTheActionManagerAndLeavesTheStartColour)
{
    CCLayerColor* node = CCLayerColor::create(ccc4(10, 20, 30, 255), 10, 10);
    // With zero blinks the colour stays shown while running. 29 frames of 1/30 s reach 0.97 of the
    // one-second duration, and three more pass its end, stopping the action.
    CCColorBlink* action = CCColorBlink::create(1.0f, 0, ccc3(255, 0, 0));
    CCActionManager* manager = director()->getActionManager();
    manager->addAction(action, node, false);
    bool blinkedThroughout = true;
    for (int frame = 0; frame < 29; ++frame)
    {
        manager->update(1.0f / 30);
        blinkedThroughout = blinkedThroughout && node->getColor().r == 255;
    }
    EXPECT_TRUE(blinkedThroughout);
    for (int frame = 0; frame < 3; ++frame)
    {
        manager->update(1.0f / 30);
    }
    EXPECT_EQ(node->getColor().r, 10);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ColorBlink, CopiesAndReversesAreBlinksOfTheSameKind)
{
    CCColorBlink* action = CCColorBlink::create(2.0f, 4, ccc3(0, 255, 0));
    // copy hands back an object the caller owns, hence the release after use.
    CCObject* copied = action->copy();
    CCColorBlink* copy = dynamic_cast<CCColorBlink*>(copied);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    CCColorBlink* reversed = dynamic_cast<CCColorBlink*>(action->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
    CCLayerColor* node = CCLayerColor::create(ccc4(10, 20, 30, 255), 10, 10);
    copy->startWithTarget(node);
    // Progress 0.05 with four blinks lies in the first half of the first blink (each is 0.25
    // long), so green shows.
    copy->update(0.05f);
    EXPECT_EQ(node->getColor().g, 255);
    copy->release();

    // A node without colour is left alone.
    CCNode* plain = CCNode::create();
    CCColorBlink* blind = CCColorBlink::create(1.0f, 2, ccc3(0, 255, 0));
    blind->startWithTarget(plain);
    blind->update(0.1f);
    blind->stop();
}

}
