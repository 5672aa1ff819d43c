/*
 * Prepares the director on the shared view with a 2D projection for each effects case, and draws
 * one node into a cleared frame that is then read back as an image.
 */
#include "support/EffectsTestFixture.h"

#include "base_nodes/CCNode.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "shaders/ccGLStateCache.h"

namespace lantern_test {

void EffectsTest::SetUp()
{
    // The base fixture is set up first, so its folders exist before the director uses the view.
    TextureTest::SetUp();
    director()->setOpenGLView(lantern::CCEGLView::sharedOpenGLView());
    director()->setProjection(lantern::kCCDirectorProjection2D);
}

void EffectsTest::TearDown()
{
    // The director is purged before the base teardown, the reverse of SetUp's order.
    director()->purgeDirector();
    TextureTest::TearDown();
}

RGBAImage EffectsTest::drawNode(lantern::CCNode* node)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The push and pop leave the matrix stack as it was, whatever the node does to it.
    kmGLPushMatrix();
    node->visit();
    kmGLPopMatrix();
    return readFrame();
}

::testing::AssertionResult pixelNear(const uint8_t* pixel, int r, int g, int b, int a, int tolerance)
{
    const int want[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
    {
        // Channels are compared as ints, so there is no unsigned wraparound. For example, 250
        // against 255 with tolerance 4 fails.
        if (std::abs(pixel[i] - want[i]) > tolerance)
        {
            return ::testing::AssertionFailure()
                   << "(" << int(pixel[0]) << ", " << int(pixel[1]) << ", " << int(pixel[2]) << ", "
                   << int(pixel[3]) << ") is not (" << r << ", " << g << ", " << b << ", " << a << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}
