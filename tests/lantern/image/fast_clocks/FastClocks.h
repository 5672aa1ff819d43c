#ifndef LANTERN_TEST_FASTCLOCKS_H
#define LANTERN_TEST_FASTCLOCKS_H

// The C library's clocks, stood in for in this executable and every library it loads: while a
// FastClocks lives, each reading of any clock, CPU or wall (clock_gettime of every clock,
// gettimeofday, time, clock, getrusage, times, timespec_get, and std::chrono's clocks through
// them), lies kSecondsPerReading further ahead of the real one than the reading before. Once it
// goes, the clocks read true again. One at a time, on one thread.

namespace lantern_test {

class FastClocks
{
public:
    static const long kSecondsPerReading = 10;

    FastClocks();
    ~FastClocks();
    FastClocks(const FastClocks&) = delete;
    FastClocks& operator=(const FastClocks&) = delete;

    // The readings made while it lived.
    static unsigned long long readings();
};

}

#endif
