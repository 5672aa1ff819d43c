/*
 * Reads the monotonic and per-thread CPU clocks as seconds, and picks percentiles from a sorted
 * copy of sampled values.
 */
#include "BenchClocks.h"

#include <algorithm>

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

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
    {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // Rounds to the nearest index: with 10 values, 0.95 gives 9.05, so index 9, the maximum.
    const size_t rank = static_cast<size_t>(fraction * (values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

}
