/*
 * Tests the nine-part stretchable sprite against two generated images. One is a 30 x 24 PNG whose
 * 3 x 3 cells each hold a different colour; the other is a 40 x 40 sheet that stores the same
 * image turned a quarter. SetUp writes both files. The helpers load textures with alias
 * parameters, build the turned frame, and draw the panel at a fixed size and place while counting
 * GL draw calls. Cases check part sizes, tags, z order, layout, inset setters, colour and opacity,
 * null on bad input and copying. They end with drawing, compared pixel by pixel and against a
 * stored reference.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "cocoa/CCArray.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CountingGL.h"
#include "support/GLPixels.h"
#include "support/LogLines.h"
#include "support/TextureTestFixture.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::RGBAImage;

namespace {

// The 3 x 3 image: columns 10, 10, 10 wide, rows 8, 8, 8 high, one colour per cell.
const int kCellW = 10;
const int kCellH = 8;
// 30 x 24 pixels; the cells divide it evenly, so x / kCellW and y / kCellH give a pixel's column
// and row.
const int kImageW = 3 * kCellW;
const int kImageH = 3 * kCellH;
// Indexed by rowFromTop * 3 + column. All nine colours differ, so a part cut from the wrong cell
// shows up as a wrong colour.
const std::array<std::array<uint8_t, 3>, 9> kCellColours = {{
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255},      // top row, left to right
    {255, 255, 0}, {255, 255, 255}, {0, 255, 255},
    {255, 0, 255}, {128, 64, 0}, {0, 128, 64},  // bottom row
}};

const std::array<uint8_t, 3>& cellColour(int column, int rowFromTop)
{
    // For example, column 2, rowFromTop 1 gives index 5, the (0, 255, 255) cell.
    return kCellColours[rowFromTop * 3 + column];
}

// Image pixel (x, y), row 0 on top.
void imagePixel(int x, int y, uint8_t* out)
{
    // Pixel (25, 17) lies in column 25 / 10 = 2 and row 17 / 8 = 2, so it gets (0, 128, 64).
    const auto& c = cellColour(x / kCellW, y / kCellH);
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
    // Every image pixel is opaque; only the surround in expectedPixel is transparent.
    out[3] = 255;
}

// kCentre is 0 and kBottomLeft is 8. part() looks children up by these values, so their order must
// match the tags the sprite gives its parts.
enum PartTag
{
    kCentre,
    kTop,
    kLeft,
    kRight,
    kBottom,
    kTopRight,
    kTopLeft,
    kBottomRight,
    kBottomLeft,
};

bool sameColour(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Returns whatever getChildByTag gives, cast with no null check; cases assert the child count
// first where it matters.
CCSprite* part(CCScale9Sprite* sprite, int tag)
{
    return static_cast<CCSprite*>(sprite->getScale9Image()->getChildByTag(tag));
}

class Scale9 : public lantern_test::TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // Row-major RGBA with row 0 on top: 30 * 24 * 4 = 2880 bytes.
        std::vector<uint8_t> pixels(kImageW * kImageH * 4);
        for (int y = 0; y < kImageH; ++y)
        {
            for (int x = 0; x < kImageW; ++x)
            {
                imagePixel(x, y, &pixels[(y * kImageW + x) * 4]);
            }
        }
        writePngFile("panel.png", kImageW, kImageH, pixels);

        // The same image stored turned a quarter in a larger sheet at (5, 3), as a packer
        // stores a rotated frame: sheet (5 + H - 1 - y, 3 + x) holds image (x, y). The rest
        // is a colour the panel never shows.
        const int sheet = 40;
        std::vector<uint8_t> turned(sheet * sheet * 4, 0);
        for (int i = 0; i < sheet * sheet; ++i)
        {
            // Every sheet pixel starts as opaque (0, 200, 0), which no cell has, so sampling
            // outside the frame changes the drawn colours.
            turned[i * 4 + 1] = 200;
            turned[i * 4 + 3] = 255;
        }
        for (int y = 0; y < kImageH; ++y)
        {
            for (int x = 0; x < kImageW; ++x)
            {
                // Image (0, 0) lands at sheet (28, 3) and image (29, 23) at sheet (5, 32), so the
                // block spans x 5 to 28 and y 3 to 32.
                int tx = 5 + kImageH - 1 - y;
                int ty = 3 + x;
                imagePixel(x, y, &turned[(ty * sheet + tx) * 4]);
            }
        }
        writePngFile("sheet.png", sheet, sheet, turned);
    }

    void TearDown() override
    {
        // Frames added in one case would otherwise stay cached for the next.
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureTest::TearDown();
    }

    static CCTexture2D* texture(const char* name)
    {
        // May return null for a missing file; the parameters are set only on a real texture.
        CCTexture2D* tex = CCTextureCache::sharedTextureCache()->addImage(name);
        if (tex)
        {
            tex->setAliasTexParameters();
        }
        return tex;
    }

    static CCSpriteFrame* turnedFrame()
    {
        // The rect is given in the image's own 30 x 24 size with rotated set, while the pixels in
        // the sheet span 24 x 30 from (5, 3), as SetUp placed them.
        return CCSpriteFrame::createWithTexture(texture("sheet.png"), CCRectMake(5, 3, kImageW, kImageH), true,
                                                CCPointZero, CCSizeMake(kImageW, kImageH));
    }

    // Draws the panel at 100 x 40 with its bottom left at (20, 40); returns the 160 x 120
    // frame at the origin and the draw calls made.
    RGBAImage drawPanel(CCScale9Sprite* sprite, int* drawCalls)
    {
        sprite->setPreferredSize(CCSizeMake(100, 40));
        // With the centred anchor, (70, 60) minus half of 100 x 40 puts the bottom left at (20,
        // 40).
        sprite->setPosition(CCPoint(70, 60));
        clearSurface();
        // Made after the clear, so only the calls of the visit are counted.
        lantern_test::CountingGL counting;
        sprite->visit();
        *drawCalls = counting.counts().drawCalls();
        // Covers the panel plus a margin of transparent surround on every side.
        return lantern_test::readPixels(0, 0, 160, 120);
    }
};

TEST_F(Scale9, ZeroInsetsCutTheRegionInThirds)
{
    CCScale9Sprite* sprite = CCScale9Sprite::create("panel.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getOriginalSize().equals(CCSizeMake(kImageW, kImageH)));
    EXPECT_TRUE(sprite->getContentSize().equals(CCSizeMake(kImageW, kImageH)));
    EXPECT_TRUE(sprite->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
    // Asserted before the loop, because part() would hand back a null child otherwise.
    ASSERT_EQ(sprite->getScale9Image()->getChildrenCount(), 9u);
    // The parts hang under one batch node, the sprite's only child.
    EXPECT_EQ(sprite->getChildrenCount(), 1u);
    const int tags[] = {kCentre, kTop, kLeft, kRight, kBottom, kTopRight, kTopLeft, kBottomRight, kBottomLeft};
    for (int tag : tags)
    {
        EXPECT_TRUE(part(sprite, tag)->getContentSize().equals(CCSizeMake(kCellW, kCellH))) << tag;
    }
    // The centre lies below the edges, and the corners lie above both.
    EXPECT_EQ(part(sprite, kCentre)->getZOrder(), 0);
    EXPECT_EQ(part(sprite, kTop)->getZOrder(), 1);
    EXPECT_EQ(part(sprite, kBottomLeft)->getZOrder(), 2);
    // Texture rects count y from the top of the image, so the bottom row starts at 16.
    EXPECT_TRUE(part(sprite, kBottomRight)->getTextureRect().equals(CCRectMake(20, 16, 10, 8)));
}

// One layout scenario: the content size and cap insets to build with, and the centre scales and
// corner positions expected after a visit.
struct LayoutCase
{
    const char* name;
    CCSize content;
    CCRect insets;
    // Expected: centre scales, bottom-right and top-left positions.
    float scaleX, scaleY;
    CCPoint bottomRight, topLeft;
};

TEST_F(Scale9, LaysPartsOutForTheContentSize)
{
    // For "stretched", the centre is 100 - 20 = 80 wide and 40 - 16 = 24 high, giving scales 80 /
    // 10 = 8 and 24 / 8 = 3, with bottom right at 100 - 10 = 90 and top left at 40 - 8 = 32. For
    // "insets", the caps are 5 wide and 4 high, giving (50 - 10) / 20 = 2 and x 50 - 5 = 45.
    const LayoutCase cases[] = {
        {"stretched", CCSizeMake(100, 40), CCRectZero, 8, 3, CCPoint(90, 0), CCPoint(0, 32)},
        {"own size", CCSizeMake(30, 24), CCRectZero, 1, 1, CCPoint(20, 0), CCPoint(0, 16)},
        {"insets", CCSizeMake(50, 24), CCRectMake(5, 4, 20, 16), 2, 1, CCPoint(45, 0), CCPoint(0, 20)},
        // Smaller than the corners together: nothing clamps the negative scale.
        {"too small", CCSizeMake(10, 8), CCRectZero, -1, -1, CCPoint(0, 0), CCPoint(0, 0)},
        // A centre of no width or height gets scale 0, the far parts end at the edge.
        {"no centre width", CCSizeMake(60, 24), CCRectMake(15, 8, 0, 8), 0, 1, CCPoint(45, 0), CCPoint(0, 16)},
        {"no centre height", CCSizeMake(30, 50), CCRectMake(10, 12, 10, 0), 1, 0, CCPoint(20, 0), CCPoint(0, 38)},
    };
    for (const LayoutCase& c : cases)
    {
        CCScale9Sprite* sprite = CCScale9Sprite::create("panel.png", CCRectZero, c.insets);
        ASSERT_NE(sprite, nullptr) << c.name;
        sprite->setContentSize(c.content);
        // The positions are read only after a visit, so the checks hold whether the layout is
        // applied on resize or when drawing.
        sprite->visit();
        CCSprite* centre = part(sprite, kCentre);
        EXPECT_FLOAT_EQ(centre->getScaleX(), c.scaleX) << c.name;
        EXPECT_FLOAT_EQ(centre->getScaleY(), c.scaleY) << c.name;
        EXPECT_TRUE(part(sprite, kBottomRight)->getPosition().equals(c.bottomRight))
            << c.name << " " << part(sprite, kBottomRight)->getPosition().x;
        EXPECT_TRUE(part(sprite, kTopLeft)->getPosition().equals(c.topLeft))
            << c.name << " " << part(sprite, kTopLeft)->getPosition().y;
        // The top edge shares the centre's horizontal scale, and the left edge shares its vertical
        // scale.
        EXPECT_FLOAT_EQ(part(sprite, kTop)->getScaleX(), c.scaleX) << c.name;
        EXPECT_FLOAT_EQ(part(sprite, kLeft)->getScaleY(), c.scaleY) << c.name;
        // Corners are anchored at their bottom left, so the expected positions above are their
        // bottom-left points.
        EXPECT_TRUE(part(sprite, kBottomLeft)->getAnchorPoint().equals(CCPointZero));
    }
}

TEST_F(Scale9, RebuildsResetPreferredSizeButCapInsetsKeepTheContentSize)
{
    CCScale9Sprite* sprite = CCScale9Sprite::create("panel.png");
    sprite->setPreferredSize(CCSizeMake(90, 60));
    EXPECT_TRUE(sprite->getPreferredSize().equals(CCSizeMake(90, 60)));

    // Rebuilding keeps the 90 x 60 content size but resets the preferred size to the image's own.
    sprite->setCapInsets(CCRectMake(2, 2, 26, 20));
    EXPECT_TRUE(sprite->getContentSize().equals(CCSizeMake(90, 60)));
    EXPECT_TRUE(sprite->getPreferredSize().equals(CCSizeMake(kImageW, kImageH)));
    EXPECT_TRUE(sprite->getCapInsets().equals(CCRectMake(2, 2, 26, 20)));

    sprite->setInsetLeft(4);
    sprite->setInsetTop(3);
    sprite->setInsetRight(6);
    sprite->setInsetBottom(5);
    // The width is 30 - 4 - 6 = 20 and the height is 24 - 3 - 5 = 16.
    EXPECT_TRUE(sprite->getCapInsets().equals(CCRectMake(4, 3, 20, 16)));
    EXPECT_TRUE(part(sprite, kTopLeft)->getContentSize().equals(CCSizeMake(4, 3)));
    EXPECT_TRUE(part(sprite, kBottomRight)->getContentSize().equals(CCSizeMake(6, 5)));
}

TEST_F(Scale9, TurnedFrameMapsTheSingleInsets)
{
    CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrame(turnedFrame());
    ASSERT_NE(sprite, nullptr);
    sprite->setInsetLeft(4);
    sprite->setInsetTop(3);
    sprite->setInsetRight(6);
    sprite->setInsetBottom(5);
    // The bottom inset becomes the x of the cap insets.
    EXPECT_TRUE(sprite->getCapInsets().equals(CCRectMake(5, 4, 20, 16)));
    // Parts cut from a turned frame carry rotated texture rects of their own.
    EXPECT_TRUE(part(sprite, kTopLeft)->isTextureRectRotated());
}

TEST_F(Scale9, ColourAndOpacityAreKeptAcrossRebuildsButLostOnAnEmptySprite)
{
    CCScale9Sprite* empty = CCScale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    empty->setColor(ccc3(10, 20, 30));
    empty->setOpacity(40);
    // The empty sprite ignores both setters and still reports white and 255.
    EXPECT_TRUE(sameColour(empty->getColor(), ccWHITE));
    EXPECT_EQ(empty->getOpacity(), 255);
    empty->setCapInsets(CCRectMake(1, 1, 1, 1));
    EXPECT_TRUE(empty->getCapInsets().equals(CCRectZero));
    // The case needs only that a visit with no image returns.
    empty->visit();

    CCScale9Sprite* sprite = CCScale9Sprite::create("panel.png");
    sprite->setColor(ccc3(10, 20, 30));
    sprite->setOpacity(40);
    EXPECT_TRUE(sameColour(part(sprite, kCentre)->getColor(), ccc3(10, 20, 30)));
    sprite->setInsetLeft(3);
    // setInsetLeft rebuilds the parts; the new ones still carry the sprite's colour and opacity.
    EXPECT_TRUE(sameColour(part(sprite, kTopRight)->getColor(), ccc3(10, 20, 30)));
    EXPECT_EQ(part(sprite, kTopRight)->getOpacity(), 40);

    // A cascading parent's opacity overwrites the sprite's own.
    sprite->updateDisplayedOpacity(90);
    EXPECT_EQ(sprite->getOpacity(), 90);
    // The cascaded value reaches the parts as well.
    EXPECT_EQ(part(sprite, kBottom)->getOpacity(), 90);
}

TEST_F(Scale9, UnknownFrameNamesGiveNull)
{
    lantern_test::LogLines log;
    // Five calls fail, and the log is expected to hold the allocation message exactly twice.
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName("missing.png", CCRectMake(1, 1, 1, 1)), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName(nullptr), nullptr);
    EXPECT_EQ(CCScale9Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    int allocationLines = 0;
    for (const std::string& line : log.lines())
    {
        // Each matching line adds one through the bool-to-int conversion.
        allocationLines += line.find("Could not allocate CCScale9Sprite()") != std::string::npos;
    }
    EXPECT_EQ(allocationLines, 2);
}

TEST_F(Scale9, ResizableCopySharesTheImageAndLeavesTheOriginalWhole)
{
    CCScale9Sprite* sprite = CCScale9Sprite::create("panel.png");
    CCScale9Sprite* copy = sprite->resizableSpriteWithCapInsets(CCRectMake(1, 1, 28, 22));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getScale9Image()->getTexture(), sprite->getScale9Image()->getTexture());
    // The copy owns its own batch node instead of sharing the original's.
    EXPECT_EQ(copy->getScale9Image()->getParent(), copy);
    // Insets of (1, 1, 28, 22) make each corner 1 x 1.
    EXPECT_TRUE(part(copy, kTopLeft)->getContentSize().equals(CCSizeMake(1, 1)));
    // A shared batch node would have lost the original's parts to the copy's rebuild.
    ASSERT_EQ(sprite->getScale9Image()->getChildrenCount(), 9u);
    EXPECT_TRUE(part(sprite, kTopLeft)->getContentSize().equals(CCSizeMake(kCellW, kCellH)));
}

// The drawn panel's expected colour at frame pixel (x, y) (GL rows, origin bottom left), or
// transparent outside the panel at (20, 40) 100 x 40.
void expectedPixel(int x, int y, uint8_t* out)
{
    // Starts transparent; only points inside the panel get a colour.
    out[0] = out[1] = out[2] = out[3] = 0;
    int px = x - 20;
    int py = y - 40;
    if (px < 0 || px >= 100 || py < 0 || py >= 40)
    {
        return;
    }
    // Corners keep their 10-pixel width: px 5 falls in column 0, px 50 in column 1 and px 95 in
    // column 2.
    int column = px < kCellW ? 0 : (px < 100 - kCellW ? 1 : 2);
    // GL rows grow upward, so py 35 is the top row (0) and py 3 is the bottom row (2).
    int rowFromTop = py >= 40 - kCellH ? 0 : (py >= kCellH ? 1 : 2);
    const auto& c = cellColour(column, rowFromTop);
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
    out[3] = 255;
}

::testing::AssertionResult panelPixelsMatch(const RGBAImage& image)
{
    for (int row = 0; row < image.height; ++row)
    {
        // Image row 0 is the top of the frame, so it maps to GL y = height - 1.
        int y = image.height - 1 - row;
        for (int x = 0; x < image.width; ++x)
        {
            uint8_t want[4];
            expectedPixel(x, y, want);
            const uint8_t* got = image.at(x, row);
            for (int ch = 0; ch < 4; ++ch)
            {
                // Each channel may differ by up to 2, and the first pixel off by more ends the
                // scan with its coordinates.
                if (std::abs(got[ch] - want[ch]) > 2)
                {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") channel " << ch << ": " << int(got[ch])
                           << " instead of " << int(want[ch]);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Scale9, DrawsTheStretchedPanelInOneCall)
{
    CCScale9Sprite* sprite = CCScale9Sprite::create("panel.png");
    // Fetches the cached texture the sprite already uses and sets alias parameters on it, so the
    // exact pixel checks hold.
    texture("panel.png");
    int drawCalls = 0;
    RGBAImage image = drawPanel(sprite, &drawCalls);
    // All nine parts go out through the batch node in one draw call.
    EXPECT_EQ(drawCalls, 1);
    EXPECT_TRUE(panelPixelsMatch(image));
    EXPECT_TRUE(lantern_test::matchesReference(image, "scale9_panel_100x40", 2));
}

TEST_F(Scale9, DrawsATurnedFrameAsThePlainImage)
{
    CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrame(turnedFrame());
    ASSERT_NE(sprite, nullptr);
    int drawCalls = 0;
    RGBAImage image = drawPanel(sprite, &drawCalls);
    EXPECT_EQ(drawCalls, 1);
    EXPECT_TRUE(panelPixelsMatch(image));
    // The turned frame must match the same reference as the plain image.
    EXPECT_TRUE(lantern_test::matchesReference(image, "scale9_panel_100x40", 2));
}

}
