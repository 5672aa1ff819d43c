#ifndef LANTERN_CCFRAMECLOCK_H
#define LANTERN_CCFRAMECLOCK_H

// The clock the director measures frames with: the wall clock, unless a test or the launcher
// installed another one (a fixed step per frame gives reproducible runs).

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCFrameClock
{
public:
    virtual ~CCFrameClock() {}

    // Seconds; only the difference between two readings means anything.
    virtual double now() = 0;

    // The installed clock, else the wall clock.
    static CCFrameClock* current();
    // Not owned, and must outlive its installation; null puts the wall clock back.
    static void install(CCFrameClock* pClock);
};

NS_CC_END

#endif
