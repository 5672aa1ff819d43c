#ifndef LANTERN_TEST_HEADLESSGL_H
#define LANTERN_TEST_HEADLESSGL_H

// The one headless GL context of a test process, shared by its cases: a 640x960 headless
// EAGLView kept by the harness as the shared view, with the engine's GL view sized to it.
// GLTest is the fixture for cases that draw: the context is current, the framebuffer bound,
// the viewport covers the surface and the GL state cache starts clean.

#include <gtest/gtest.h>

namespace lantern {
class EAGLView;
}

namespace lantern_test {

static const int kHeadlessWidth = 640;
static const int kHeadlessHeight = 960;

class HeadlessGL
{
public:
    // Built on first use; null when no EGL context can be had.
    static lantern::EAGLView* view();
    // Makes the shared context current and resets the state the cases rely on.
    static bool prepare();
};

class GLTest : public ::testing::Test
{
protected:
    void SetUp() override;
};

}

#endif
