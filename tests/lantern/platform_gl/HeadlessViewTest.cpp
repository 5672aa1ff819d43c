/*
 * Checks the EGL headless surface behind the shared EAGLView that the GLTest fixture prepares. It
 * covers the 640x960 size, the RGBA8, depth 24 and stencil 8 config backed by one combined
 * depth-stencil buffer, and the engine view's readiness. It also covers the resize rules and
 * read-back of cleared pixels through the support helpers. The last test checks glibc's heap
 * behaviour when a frame's worth of blocks is freed.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/EGLHeadlessSurface.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"

using namespace lantern;

namespace {

class HeadlessView : public lantern_test::GLTest
{
};

// Returns the object name attached to the bound framebuffer at that point; 0 means nothing is
// attached.
GLint framebufferAttachment(GLenum attachment)
{
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

}

TEST_F(HeadlessView, ClearedToRedReadsBackAllRed)
{
    EAGLView* view = EAGLView::sharedEGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getWidth(), 640);
    EXPECT_EQ(view->getHeight(), 960);

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CCEGLView::sharedOpenGLView()->swapBuffers();

    // The read comes after the swap and must still see the red clear across all 640x960 pixels.
    const lantern_test::RGBAImage frame = lantern_test::readFrame();
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 960);
    EXPECT_TRUE(lantern_test::allPixelsAre(frame, 255, 0, 0, 255));
}

TEST_F(HeadlessView, ReportsRGBA8Depth24AndStencil8)
{
    GLint bits[6] = {};
    const GLenum names[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS,
                             GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i)
    {
        glGetIntegerv(names[i], &bits[i]);
    }
    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 8);
    EXPECT_EQ(bits[3], 8);
    EXPECT_EQ(bits[4], 24);
    EXPECT_EQ(bits[5], 8);
    // One combined buffer serves as depth and stencil.
    EXPECT_NE(framebufferAttachment(GL_DEPTH_ATTACHMENT), 0);
    EXPECT_EQ(framebufferAttachment(GL_DEPTH_ATTACHMENT), framebufferAttachment(GL_STENCIL_ATTACHMENT));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(HeadlessView, EngineViewIsReadyWithTheSurfaceSize)
{
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    EXPECT_TRUE(glView->isOpenGLReady());
    EXPECT_FLOAT_EQ(glView->getFrameSize().width, 640);
    EXPECT_FLOAT_EQ(glView->getFrameSize().height, 960);
}

TEST_F(HeadlessView, ResizeKeepsTheOldSizeWhenRefused)
{
    GLSurface* surface = EAGLView::sharedEGLView()->getSurface();
    // Zero width, negative height and a width of 1 << 20 are each refused, and the size stays
    // 640x960.
    EXPECT_FALSE(surface->resize(0, 100));
    EXPECT_FALSE(surface->resize(100, -1));
    EXPECT_FALSE(surface->resize(1 << 20, 100));
    EXPECT_EQ(surface->getWidth(), 640);
    EXPECT_EQ(surface->getHeight(), 960);

    ASSERT_TRUE(surface->resize(64, 32));
    EXPECT_EQ(surface->getWidth(), 64);
    glViewport(0, 0, 64, 32);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The green clear must cover the whole 64x32 readback at the new size.
    EXPECT_TRUE(lantern_test::allPixelsAre(lantern_test::readPixels(0, 0, 64, 32), 0, 255, 0, 255));
    // Puts the surface back to 640x960 for the tests that follow.
    ASSERT_TRUE(surface->resize(640, 960));
}

TEST_F(HeadlessView, FreedHeapTopStaysForTheNextFrame)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator replaces glibc's";
#else
    // Blocks below glibc's mmap threshold, as the driver's per-frame ones are: once they
    // grow the heap, freeing them keeps its end where it is for the next frame.
    std::vector<void*> blocks;
    for (int i = 0; i < 256; ++i)
    {
        blocks.push_back(malloc(64 * 1024));
    }
    // Records the heap end after 256 blocks of 64 KB, 16 MB in all, have been allocated.
    char* const grownEnd = static_cast<char*>(sbrk(0));
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
    {
        free(*block);
    }
    EXPECT_EQ(static_cast<char*>(sbrk(0)), grownEnd);
    // The free space kept at the top must be at least 8 MB, half of what was allocated.
    EXPECT_GE(mallinfo2().keepcost, 8u << 20);
#endif
}
