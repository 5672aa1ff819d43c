/*
 * Draws scenes through the director on the headless view and checks the pixels read back. The
 * fixture attaches the shared view and a 2D projection in SetUp and purges the director in
 * TearDown. draw runs a scene, lets one main loop pass render it and reads the frame, whose size
 * the first case pins at 640 x 960 with one point to a pixel. rgbNear compares only the red, green
 * and blue bytes within a tolerance; matchesReference compares the whole frame with a stored
 * image.
 */
#include <gtest/gtest.h>

#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCEGLView.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"

using namespace lantern;
using lantern_test::RGBAImage;

namespace {

// Frames of the director on the headless view, in a 2D projection so that every layer edge
// falls on a pixel edge.
class LayerRendering : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        director()->setOpenGLView(CCEGLView::sharedOpenGLView());
        director()->setProjection(kCCDirectorProjection2D);
    }
    void TearDown() override { director()->purgeDirector(); }

    static CCDirector* director() { return CCDirector::sharedDirector(); }

    RGBAImage draw(CCScene* scene)
    {
        // One main loop pass draws the scene once before the frame is read.
        director()->runWithScene(scene);
        director()->mainLoop();
        return lantern_test::readFrame();
    }
};

::testing::AssertionResult rgbNear(const uint8_t* pixel, int r, int g, int b, int tolerance)
{
    // Alpha is not compared; only the three colour bytes.
    if (std::abs(pixel[0] - r) > tolerance || std::abs(pixel[1] - g) > tolerance ||
        std::abs(pixel[2] - b) > tolerance)
    {
        return ::testing::AssertionFailure() << "(" << int(pixel[0]) << ", " << int(pixel[1]) << ", "
                                             << int(pixel[2]) << ") is not (" << r << ", " << g << ", " << b
                                             << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(LayerRendering, ADownwardGradientRunsFromTheTopRowToTheBottomRow)
{
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerGradient::create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255), CCPoint(0, -1)));

    const RGBAImage frame = draw(scene);

    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 960);
    for (int x : {0, 320, 639})
    {
        EXPECT_TRUE(rgbNear(frame.at(x, 0), 255, 0, 0, 1)) << "top, x " << x;
        EXPECT_TRUE(rgbNear(frame.at(x, 959), 0, 0, 255, 1)) << "bottom, x " << x;
        // Row 480 lies halfway down, where each channel is near 255 / 2, so 128 with tolerance 2.
        EXPECT_TRUE(rgbNear(frame.at(x, 480), 128, 0, 128, 2)) << "middle, x " << x;
    }
    EXPECT_TRUE(lantern_test::matchesReference(frame, "layers_gradient_red_to_blue_downwards", 2));
}

TEST_F(LayerRendering, AColorLayerBlendsByItsOpacity)
{
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(255, 255, 255, 255)));
    // Half-transparent red over opaque white: red 255 * 128 / 255 + 255 * 127 / 255 = 255, green
    // and blue 255 * 127 / 255 = 127.
    CCLayerColor* overWhite = CCLayerColor::create(ccc4(255, 0, 0, 128), 320, 480);
    overWhite->setPosition(CCPoint(160, 240));
    scene->addChild(overWhite);
    // Opaque green made half transparent afterwards, running off the top-right corner.
    CCLayerColor* halfOut = CCLayerColor::create(ccc4(0, 255, 0, 255), 200, 100);
    halfOut->setOpacity(128);
    // Covering x 540..739 and y 860..959, it runs past the 640 x 960 frame; pixel (600, 900) lies
    // inside the shown part.
    halfOut->setPosition(CCPoint(540, 860));
    scene->addChild(halfOut);

    const RGBAImage frame = draw(scene);

    // Rows count from the top: GL y = 959 - row.
    EXPECT_TRUE(rgbNear(frame.at(320, 480), 255, 127, 127, 1)) << "red at half opacity over white";
    // At position (160, 240) its first pixel is column 160, GL row 240, read as row 959 - 240 =
    // 719.
    EXPECT_TRUE(rgbNear(frame.at(160, 959 - 240), 255, 127, 127, 1)) << "its bottom-left pixel";
    EXPECT_TRUE(rgbNear(frame.at(159, 959 - 240), 255, 255, 255, 0)) << "left of it";
    EXPECT_TRUE(rgbNear(frame.at(160, 959 - 239), 255, 255, 255, 0)) << "below it";
    // Its last pixel is column 160 + 320 - 1 = 479, GL row 240 + 480 - 1 = 719.
    EXPECT_TRUE(rgbNear(frame.at(479, 959 - 719), 255, 127, 127, 1)) << "its top-right pixel";
    EXPECT_TRUE(rgbNear(frame.at(480, 959 - 719), 255, 255, 255, 0)) << "right of it";
    EXPECT_TRUE(rgbNear(frame.at(600, 959 - 900), 127, 255, 127, 1)) << "green at half opacity";
    EXPECT_TRUE(lantern_test::matchesReference(frame, "layers_color_opacity", 1));
}

TEST_F(LayerRendering, ATransparentLayerLeavesTheClearColor)
{
    CCScene* scene = CCScene::create();
    // A default colour layer is fully transparent black, so the frame keeps the clear colour,
    // opaque black.
    scene->addChild(CCLayerColor::create());

    EXPECT_TRUE(lantern_test::allPixelsAre(draw(scene), 0, 0, 0, 255));
}

}
