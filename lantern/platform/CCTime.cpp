/*
 * Fills the engine's time struct from the system clock, narrowing microseconds to int.
 */
#include "platform/CCTime.h"

#include <sys/time.h>

NS_CC_BEGIN

int CCTime::gettimeofdayLantern(cc_timeval* tp, void* tzp)
{
    if (!tp)
    {
        return 0;
    }
    timeval now;
    gettimeofday(&now, nullptr);
    tp->tv_sec = now.tv_sec;
    tp->tv_usec = static_cast<int>(now.tv_usec);
    return 0;
}

NS_CC_END
