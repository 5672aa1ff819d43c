#include "BenchClocks.h"

#include <time.h>

namespace lantern_bench {

namespace {

double secondsOf(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

}

double wallSeconds()
{
    return secondsOf(CLOCK_MONOTONIC);
}

double threadCpuSeconds()
{
    return secondsOf(CLOCK_THREAD_CPUTIME_ID);
}

}
