/*
 * Supplies the frame clock: current() returns an installed clock, or a wall clock reading
 * gettimeofday in seconds while none is installed or install(nullptr) has cleared it.
 */
#include "platform/CCFrameClock.h"

#include "platform/CCTime.h"

NS_CC_BEGIN

namespace {

const double kMicrosecondsPerSecond = 1000000.0;

class WallClock : public CCFrameClock
{
public:
    double now() override
    {
        cc_timeval tv;
        CCTime::gettimeofdayLantern(&tv, nullptr);
        // Microseconds become a fraction of a second: 5 s and 250000 us read 5.25.
        return tv.tv_sec + tv.tv_usec / kMicrosecondsPerSecond;
    }
};

WallClock s_wallClock;
CCFrameClock* s_pInstalledClock = nullptr;

}

CCFrameClock* CCFrameClock::current()
{
    return s_pInstalledClock ? s_pInstalledClock : &s_wallClock;
}

void CCFrameClock::install(CCFrameClock* pClock)
{
    s_pInstalledClock = pClock;
}

NS_CC_END
