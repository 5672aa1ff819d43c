#ifndef LANTERN_TEST_TESTGLVIEW_H
#define LANTERN_TEST_TESTGLVIEW_H

// The protocol half of the GL view on its own, for tests of sizes and touches.

#include "platform/CCEGLViewProtocol.h"

namespace lantern_test {

class TestGLView : public lantern::CCEGLViewProtocol
{
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

}

#endif
