/*
 * Replaces the C library's clock functions with extern "C" definitions of the same names. Each one
 * reads the kernel directly and, while a FastClocks object lives, adds a lead that grows by one
 * step per reading. s_fast switches the lead on and off, and s_readings counts readings.
 * timespec_get, gettimeofday, time and clock go through clock_gettime, so each of their calls
 * counts once.
 */
#include "FastClocks.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<bool> s_fast(false);
std::atomic<unsigned long long> s_readings(0);

// How far ahead this reading lies: the next step while the clocks run fast, else none.
long long lead()
{
    if (!s_fast.load())
    {
        return 0;
    }
    // fetch_add returns the count before this reading. So with 10 s a step, the first reading is
    // 10 s ahead and the second 20 s.
    return static_cast<long long>(s_readings.fetch_add(1) + 1) * lantern_test::FastClocks::kSecondsPerReading;
}

// The kernel's clock, past the C library (which would come back here).
int realClock(clockid_t id, timespec* now)
{
    // Calling syscall directly avoids reaching the clock_gettime defined below, which would
    // recurse.
    return static_cast<int>(syscall(SYS_clock_gettime, id, now));
}

}

namespace lantern_test {

FastClocks::FastClocks()
{
    // The count is reset before the lead is switched on, so the first reading is one step ahead.
    s_readings.store(0);
    s_fast.store(true);
}

FastClocks::~FastClocks()
{
    s_fast.store(false);
}

unsigned long long FastClocks::readings()
{
    return s_readings.load();
}

}

extern "C" {

int clock_gettime(clockid_t id, timespec* now) noexcept
{
    const int result = realClock(id, now);
    if (result == 0)
    {
        now->tv_sec += lead();
    }
    return result;
}

int timespec_get(timespec* now, int base) noexcept
{
    return base == TIME_UTC && clock_gettime(CLOCK_REALTIME, now) == 0 ? base : 0;
}

int gettimeofday(timeval* now, void*) noexcept
{
    timespec real = {};
    const int result = clock_gettime(CLOCK_REALTIME, &real);
    if (result == 0)
    {
        now->tv_sec = real.tv_sec;
        now->tv_usec = real.tv_nsec / 1000;
    }
    return result;
}

time_t time(time_t* now) noexcept
{
    timespec real = {};
    clock_gettime(CLOCK_REALTIME, &real);
    if (now)
    {
        *now = real.tv_sec;
    }
    return real.tv_sec;
}

clock_t clock() noexcept
{
    timespec used = {};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0)
    {
        return static_cast<clock_t>(-1);
    }
    // With CLOCKS_PER_SEC 1000000 the divisor is 1000, so 2 s 500000000 ns gives 2500000.
    return static_cast<clock_t>(used.tv_sec * CLOCKS_PER_SEC + used.tv_nsec / (1000000000 / CLOCKS_PER_SEC));
}

int getrusage(int who, rusage* usage) noexcept
{
    const int result = static_cast<int>(syscall(SYS_getrusage, who, usage));
    if (result == 0)
    {
        const long long ahead = lead();
        usage->ru_utime.tv_sec += ahead;
        usage->ru_stime.tv_sec += ahead;
    }
    return result;
}

clock_t times(tms* used) noexcept
{
    const clock_t result = static_cast<clock_t>(syscall(SYS_times, used));
    // On failure no lead is taken, so the count does not advance.
    if (result == static_cast<clock_t>(-1))
    {
        return result;
    }
    // The seconds of lead become ticks: 10 s at 100 ticks a second is 1000.
    const clock_t ahead = static_cast<clock_t>(lead() * sysconf(_SC_CLK_TCK));
    if (used)
    {
        used->tms_utime += ahead;
        used->tms_stime += ahead;
        used->tms_cutime += ahead;
        used->tms_cstime += ahead;
    }
    return result + ahead;
}

}
