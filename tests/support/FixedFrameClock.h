#ifndef LANTERN_TEST_FIXEDFRAMECLOCK_H
#define LANTERN_TEST_FIXEDFRAMECLOCK_H

// A frame clock the case sets by hand, so that each frame is exactly as long as it says.

#include "platform/CCFrameClock.h"

namespace lantern_test {

class FixedFrameClock : public lantern::CCFrameClock
{
public:
    double now() override { return seconds; }
    double seconds = 100.0;
};

}

#endif
