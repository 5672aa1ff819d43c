// Clipping nodes: their children show only where the stencil draws (or, inverted, where it
// does not), nested levels intersect and put the stencil state back, textured stencils clip
// by alpha, and the same holds inside a render texture with a stencil buffer.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "misc_nodes/CCClippingNode.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"
#include "support/EffectsTestFixture.h"

using namespace lantern;
using lantern_test::EffectsTest;
using lantern_test::RGBAImage;
using lantern_test::pixelNear;

namespace {

class ClippingNodeTest : public EffectsTest
{
protected:
    // A rectangle of the stencil, as a colour layer.
    static CCLayerColor* rect(float x, float y, float w, float h)
    {
        // The layer's position is its lower-left corner: rect(100, 200, 50, 40) covers x 100 to
        // 149 and y 200 to 239, as the first test checks pixel by pixel.
        CCLayerColor* layer = CCLayerColor::create(ccc4(255, 255, 255, 255), w, h);
        layer->setPosition(CCPoint(x, y));
        return layer;
    }

    // A clipping node over a white layer that fills the window.
    static CCClippingNode* clipWhite(CCNode* stencil)
    {
        CCClippingNode* clipper = CCClippingNode::create(stencil);
        // 640 by 960 fills the frame, so every pixel the stencil lets through shows white.
        clipper->addChild(CCLayerColor::create(ccc4(255, 255, 255, 255), 640, 960));
        return clipper;
    }

    static bool white(const RGBAImage& frame, int x, int y)
    {
        // Only the red channel is compared, which is enough to tell the white layer from the
        // background.
        return frame.at(x, 959 - y)[0] == 255;  // GL y to rows from the top
    }
};

}

TEST_F(ClippingNodeTest, ChildrenShowWhereTheStencilDrawsOrElsewhenInverted)
{
    // inside and outside give the expected result for pixels within the stencil rectangle and for
    // pixels outside it.
    const struct
    {
        const char* name;
        bool stencil;
        bool stencilVisible;
        bool inverted;
        bool inside;
        bool outside;
    } cases[] = {
        {"stencil", true, true, false, true, false},
        {"inverted stencil", true, true, true, false, true},
        {"no stencil", false, true, false, false, false},
        {"no stencil, inverted", false, true, true, true, true},
        {"invisible stencil", true, false, false, false, false},
        {"invisible stencil, inverted", true, false, true, true, true},
    };
    for (const auto& c : cases)
    {
        // A null stencil means the clipper has nothing to draw into the stencil: nothing shows
        // unless the clipper is inverted, and then everything does.
        CCLayerColor* stencil = c.stencil ? rect(100, 200, 50, 40) : nullptr;
        if (stencil)
            stencil->setVisible(c.stencilVisible);
        CCClippingNode* clipper = clipWhite(stencil);
        clipper->setInverted(c.inverted);
        // Fewer than 8 stencil bits would make the pixel checks meaningless, so the case stops
        // there.
        ASSERT_GE(CCClippingNode::stencilBits(), 8) << "the view has an 8-bit stencil";

        const RGBAImage frame = drawNode(clipper);
        // (100, 200) and (149, 239) are the first and last pixels inside the rectangle; (150, 220)
        // is one past its right edge and (120, 240) is one above its top.
        EXPECT_EQ(white(frame, 100, 200), c.inside) << c.name;
        EXPECT_EQ(white(frame, 149, 239), c.inside) << c.name;
        EXPECT_EQ(white(frame, 150, 220), c.outside) << c.name;
        EXPECT_EQ(white(frame, 120, 240), c.outside) << c.name;
        EXPECT_EQ(white(frame, 0, 0), c.outside) << c.name;
        EXPECT_EQ(white(frame, 639, 959), c.outside) << c.name;
    }
}

TEST_F(ClippingNodeTest, NestedLevelsIntersectAndPutTheStencilStateBack)
{
    CCClippingNode* outer = CCClippingNode::create(rect(100, 100, 200, 200));
    CCClippingNode* inner = clipWhite(rect(200, 200, 200, 200));
    outer->addChild(inner);
    // The stencil state is set to known values before drawing, so the checks afterwards can tell
    // it was put back.
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilMask(0xFF);

    const RGBAImage frame = drawNode(outer);

    // The outer rectangle covers 100 to 299 on both axes and the inner covers 200 to 399, so only
    // 200 to 299 is in both.
    EXPECT_TRUE(white(frame, 250, 250)) << "in both";
    EXPECT_FALSE(white(frame, 150, 150)) << "in the outer only";
    EXPECT_FALSE(white(frame, 350, 350)) << "in the inner only";
    // After drawing, the stencil test is off again, and the function and write mask match what was
    // set before.
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint func = 0;
    GLint writeMask = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    EXPECT_EQ(func, GL_ALWAYS);
    EXPECT_EQ(writeMask & 0xFF, 0xFF);
}

TEST_F(ClippingNodeTest, ATexturedStencilClipsByAlphaBelowTheThreshold)
{
    // 8 x 8: the left half transparent, the right half opaque.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            rgba.insert(rgba.end(), {255, 255, 255, static_cast<uint8_t>(x < 4 ? 0 : 255)});
    const std::string path = writePngFile("half.png", 8, 8, rgba);

    for (float threshold : {0.5f, 1.0f})
    {
        CCSprite* stencil = CCSprite::create(path.c_str());
        ASSERT_NE(stencil, nullptr);
        // At scale 10 the 8-pixel image spans 80 pixels centred on its position, so the
        // transparent half covers 160 to 199.
        stencil->setScale(10);
        stencil->setPosition(CCPoint(200, 200));  // covers 160..240 both ways
        CCClippingNode* clipper = clipWhite(stencil);
        clipper->setAlphaThreshold(threshold);

        const RGBAImage frame = drawNode(clipper);
        EXPECT_TRUE(white(frame, 230, 200)) << threshold;
        // With threshold 1 every pixel of the sprite counts whatever its alpha, so the transparent
        // half also lets white through; at 0.5 it does not.
        EXPECT_EQ(white(frame, 170, 200), threshold == 1.0f) << threshold;
        // 250 is past the sprite's right edge at 240.
        EXPECT_FALSE(white(frame, 250, 200)) << threshold;
    }
}

TEST_F(ClippingNodeTest, InvertedClippingCoversTheWholeTargetUnderAMovedParent)
{
    CCNode* parent = CCNode::create();
    parent->setPosition(CCPoint(300, 400));
    parent->setScale(2);
    // The stencil rectangle sits at the clipper's origin and is 20 by 20 before the parent's
    // scale.
    CCClippingNode* clipper = clipWhite(rect(0, 0, 20, 20));
    clipper->setInverted(true);
    clipper->setPosition(CCPoint(-100, -100));
    parent->addChild(clipper);

    const RGBAImage frame = drawNode(parent);

    // The stencil lands at 300 + 2 * (-100) = 100 and spans 40 pixels.
    EXPECT_FALSE(white(frame, 120, 220));
    // The rectangle's right edge is at 100 + 40 = 140, so 141 is already outside it and shows
    // white through the inverted stencil.
    EXPECT_TRUE(white(frame, 141, 220));
    // The white layer starts at the clipper's origin (100, 200); the rectangle that sets
    // the inverted bit still covered everything below and left of the parent.
    EXPECT_TRUE(white(frame, 639, 959));
    EXPECT_FALSE(white(frame, 50, 50)) << "no content there";
}

TEST_F(ClippingNodeTest, ClipsInsideARenderTextureWithAPackedDepthStencil)
{
    CCRenderTexture* target = CCRenderTexture::create(64, 32, kCCTexture2DPixelFormat_RGBA8888,
                                                      CCRenderTexture::kPackedDepthStencilFormat);
    ASSERT_NE(target, nullptr);
    CCClippingNode* clipper = clipWhite(rect(8, 8, 16, 8));

    // Clears colour to opaque black, depth to 1 and stencil to 0, so the clipper starts from an
    // empty stencil.
    target->beginWithClear(0, 0, 0, 1, 1, 0);
    clipper->visit();
    target->end();

    // The image is held in a unique_ptr, which deletes it; false leaves the rows unflipped, hence
    // bottom row first in at.
    std::unique_ptr<CCImage> image(target->newCCImage(false));
    ASSERT_NE(image, nullptr);
    auto at = [&](int x, int y) { return image->getData() + (y * 64 + x) * 4; };  // bottom row first
    // The stencil covers x 8 to 23 and y 8 to 15; (24, 8) and (8, 16) are the first pixels past
    // its right and top edges.
    EXPECT_TRUE(pixelNear(at(8, 8), 255, 255, 255, 255));
    EXPECT_TRUE(pixelNear(at(23, 15), 255, 255, 255, 255));
    EXPECT_TRUE(pixelNear(at(24, 8), 0, 0, 0, 255));
    EXPECT_TRUE(pixelNear(at(8, 16), 0, 0, 0, 255));
    EXPECT_TRUE(pixelNear(at(0, 0), 0, 0, 0, 255));
}

TEST_F(ClippingNodeTest, InvertedClippingCoversARenderTextureLargerThanTheWindow)
{
    // 1024 by 1200 exceeds the 640 by 960 window on both axes.
    CCRenderTexture* target = CCRenderTexture::create(1024, 1200, kCCTexture2DPixelFormat_RGBA8888,
                                                      CCRenderTexture::kPackedDepthStencilFormat);
    ASSERT_NE(target, nullptr);
    CCClippingNode* clipper = CCClippingNode::create(rect(0, 0, 10, 10));
    clipper->setInverted(true);
    clipper->addChild(CCLayerColor::create(ccc4(255, 255, 255, 255), 1024, 1200));

    target->beginWithClear(0, 0, 0, 1, 1, 0);
    clipper->visit();
    target->end();

    std::unique_ptr<CCImage> image(target->newCCImage(false));
    ASSERT_NE(image, nullptr);
    auto at = [&](int x, int y) { return image->getData() + (y * 1024 + x) * 4; };  // bottom row first
    EXPECT_TRUE(pixelNear(at(5, 5), 0, 0, 0, 255)) << "inside the stencil";
    EXPECT_TRUE(pixelNear(at(20, 20), 255, 255, 255, 255));
    // The inverted fill has to reach parts of the target that lie past the window's extent, not
    // just the window's area.
    EXPECT_TRUE(pixelNear(at(1000, 1100), 255, 255, 255, 255)) << "beyond the window's size";
}
