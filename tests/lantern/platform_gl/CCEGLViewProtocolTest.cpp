/*
 * Checks how a TestGLView applies each resolution policy. From a frame size and a design size,
 * setDesignResolutionSize derives the x and y scales, the design size in use, the viewport in
 * frame pixels and the visible area, and hands that design size to the director. Further tests
 * cover rejected zero sizes, viewport and scissor set in design points, and view names. Each test
 * builds its own view, and the GLTest context is needed because a design change resets the
 * director's projection and viewport.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "platform/CCGL.h"
#include "support/HeadlessGL.h"
#include "TestGLView.h"

using namespace lantern;
using lantern_test::TestGLView;

namespace {

// Setting a design resolution resets the director's projection and viewport, so a context
// must be current.
class GLViewProtocol : public lantern_test::GLTest
{
};

// One row per policy: the frame and design sizes are inputs; the scales, the design size in use
// and the viewport are expected outputs.
struct PolicyCase
{
    const char* name;
    CCSize frame;
    CCSize design;
    ResolutionPolicy policy;
    float scaleX;
    float scaleY;
    CCSize resultingDesign;
    CCRect viewport;
};

const float kTolerance = 0.01f;

void expectRectNear(const CCRect& actual, const CCRect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kTolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kTolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, kTolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, kTolerance);
}

}

TEST_F(GLViewProtocol, PolicyGivesScaleDesignAndViewport)
{
    // Worked case, iPad retina fixed width: the scale is 1536 / 640 = 2.4, the design height
    // becomes 2048 / 2.4 = 853.3, given as 854, and the viewport is 854 * 2.4 = 2049.6 high,
    // centred at (2048 - 2049.6) / 2 = -0.8. For no border, the scale is 1136 / 960 = 1.18333, the
    // width is 757.333 and x is (640 - 757.333) / 2.
    const std::vector<PolicyCase> cases = {
        {"iPhone 4 fixed width", {640, 960}, {640, 960}, kResolutionFixedWidth, 1, 1, {640, 960},
         {0, 0, 640, 960}},
        {"iPhone 5 fixed width", {640, 1136}, {640, 960}, kResolutionFixedWidth, 1, 1, {640, 1136},
         {0, 0, 640, 1136}},
        {"iPad retina fixed width", {1536, 2048}, {640, 960}, kResolutionFixedWidth, 2.4f, 2.4f,
         {640, 854}, {0, -0.8f, 1536, 2049.6f}},
        {"iPad retina fixed height", {1536, 2048}, {640, 960}, kResolutionFixedHeight, 2.1333f,
         2.1333f, {720, 960}, {0, 0, 1536, 2048}},
        {"iPad retina show all", {1536, 2048}, {640, 960}, kResolutionShowAll, 2.1333f, 2.1333f,
         {640, 960}, {85.333f, 0, 1365.333f, 2048}},
        {"iPhone 5 show all", {640, 1136}, {640, 960}, kResolutionShowAll, 1, 1, {640, 960},
         {0, 88, 640, 960}},
        {"iPhone 5 no border", {640, 1136}, {640, 960}, kResolutionNoBorder, 1.18333f, 1.18333f,
         {640, 960}, {-58.667f, 0, 757.333f, 1136}},
        {"iPhone 5 exact fit", {640, 1136}, {640, 960}, kResolutionExactFit, 1, 1.18333f,
         {640, 960}, {0, 0, 640, 1136}},
        {"landscape show all", {1024, 768}, {480, 320}, kResolutionShowAll, 2.1333f, 2.1333f,
         {480, 320}, {0, 42.667f, 1024, 682.667f}},
    };
    for (const PolicyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestGLView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);

        // The scale tolerance is looser because the expected scales are written rounded.
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-3f);
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-3f);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, c.resultingDesign.width);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, c.resultingDesign.height);
        expectRectNear(view.getViewPortRect(), c.viewport);
        EXPECT_EQ(view.getResolutionPolicy(), c.policy);
        // The director works in the design resolution.
        EXPECT_TRUE(CCDirector::sharedDirector()->getWinSize().equals(c.resultingDesign));
    }
}

TEST_F(GLViewProtocol, OnlyNoBorderCropsTheVisibleArea)
{
    TestGLView view;
    view.setFrameSize(640, 1136);
    view.setDesignResolutionSize(640, 960, kResolutionNoBorder);
    // Under no border, 640 / 1.18333 = 540.845 design points of width are visible, starting at
    // (640 - 540.845) / 2 = 49.577.
    EXPECT_NEAR(view.getVisibleSize().width, 540.845f, kTolerance);
    EXPECT_NEAR(view.getVisibleSize().height, 960, kTolerance);
    EXPECT_NEAR(view.getVisibleOrigin().x, 49.577f, kTolerance);
    EXPECT_NEAR(view.getVisibleOrigin().y, 0, kTolerance);

    // Under these policies nothing is cropped, so the visible area is the whole design starting at
    // the origin.
    for (ResolutionPolicy policy : {kResolutionExactFit, kResolutionShowAll, kResolutionFixedWidth})
    {
        view.setDesignResolutionSize(640, 960, policy);
        EXPECT_TRUE(view.getVisibleSize().equals(view.getDesignResolutionSize()));
        EXPECT_TRUE(view.getVisibleOrigin().equals(CCPoint(0, 0)));
    }
}

TEST_F(GLViewProtocol, ZeroDesignSideChangesNothing)
{
    TestGLView view;
    view.setFrameSize(640, 1136);
    view.setDesignResolutionSize(640, 960, kResolutionShowAll);
    // A zero width or a zero height is refused: the show-all policy and its 88-pixel vertical
    // offset stay in force.
    view.setDesignResolutionSize(0, 960, kResolutionExactFit);
    view.setDesignResolutionSize(640, 0, kResolutionExactFit);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionShowAll);
    EXPECT_FLOAT_EQ(view.getViewPortRect().origin.y, 88);
}

TEST_F(GLViewProtocol, ViewportAndScissorInPointsLandOnThePixelsOfTheDesignArea)
{
    TestGLView view;
    view.setFrameSize(640, 1136);
    // Show all on 640x1136 uses the scale min(2, 2.37) = 2, which gives a 640x960 viewport at y =
    // 88.
    view.setDesignResolutionSize(320, 480, kResolutionShowAll);

    view.setViewPortInPoints(10, 20, 100, 50.9f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 20);
    EXPECT_EQ(viewport[1], 128);  // 20 * 2 + 88
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 101);  // 101.8 truncated

    // isScissorEnabled follows the live GL state, while getScissorRect turns the pixel box back
    // into design points.
    glEnable(GL_SCISSOR_TEST);
    view.setScissorInPoints(5, 6, 40, 30);
    EXPECT_TRUE(view.isScissorEnabled());
    expectRectNear(view.getScissorRect(), CCRect(5, 6, 40, 30));
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(view.isScissorEnabled());
}

TEST_F(GLViewProtocol, ViewNameIsCutToFitAndEmptyNamesAreIgnored)
{
    TestGLView view;
    // The empty and null names are ignored, so the earlier name is kept.
    view.setViewName("Lantern");
    view.setViewName("");
    view.setViewName(nullptr);
    EXPECT_STREQ(view.getViewName(), "Lantern");

    // Eighty characters are cut to the first kViewNameLength - 1.
    const std::string longName(80, 'x');
    view.setViewName(longName.c_str());
    EXPECT_EQ(std::string(view.getViewName()), std::string(kViewNameLength - 1, 'x'));
}
