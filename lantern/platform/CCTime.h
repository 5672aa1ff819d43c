#ifndef LANTERN_CCTIME_H
#define LANTERN_CCTIME_H

// Wall-clock time in seconds and microseconds, the layout of the system's timeval.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

struct cc_timeval
{
    long tv_sec;
    int tv_usec;
};

class CC_DLL CCTime
{
public:
    // Fills tp when it is not null; tzp is ignored. Always 0.
    static int gettimeofdayLantern(cc_timeval* tp, void* tzp);
};

NS_CC_END

#endif
