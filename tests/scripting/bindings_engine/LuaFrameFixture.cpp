/*
 * Installs and removes the fixed clock around the binding base, and advances the clock per frame.
 */
#include "LuaFrameFixture.h"

#include "platform/linux/CCEGLView.h"
#include "support/HeadlessGL.h"

namespace lantern_test {

void LuaFrameTest::SetUp()
{
    // The headless GL comes first, before the base fixture runs.
    ASSERT_TRUE(HeadlessGL::prepare());
    LuaBindingTest::SetUp();
    lantern::CCFrameClock::install(&m_clock);
    director()->setOpenGLView(lantern::CCEGLView::sharedOpenGLView());
}

void LuaFrameTest::TearDown()
{
    LuaBindingTest::TearDown();
    lantern::CCFrameClock::install(nullptr);
}

void LuaFrameTest::frame(double seconds)
{
    // The clock moves forward before mainLoop, so each frame sees the time step.
    m_clock.seconds += seconds;
    director()->mainLoop();
}

}
