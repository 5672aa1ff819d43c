#ifndef LANTERN_TEST_LUAFRAMEFIXTURE_H
#define LANTERN_TEST_LUAFRAMEFIXTURE_H

// A Lua binding case that runs real frames: the shared headless GL view is the director's
// view and a hand-set clock drives the display link, one tick per frame.

#include "LuaBindingFixture.h"
#include "support/FixedFrameClock.h"

namespace lantern_test {

class LuaFrameTest : public LuaBindingTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame, seconds after the previous one.
    void frame(double seconds = 1.0 / 60);

private:
    FixedFrameClock m_clock;
};

}

#endif
