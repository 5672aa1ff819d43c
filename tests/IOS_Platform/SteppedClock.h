#ifndef LANTERN_TEST_STEPPEDCLOCK_H
#define LANTERN_TEST_STEPPEDCLOCK_H

// A clock a case moves by hand, which a peer thread may wait on: each reading is counted, so
// the peer can tell the caller has looked again since it last spoke.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace lantern_test {

class SteppedClock
{
public:
    std::chrono::steady_clock::time_point now();
    void advance(long seconds);
    // Seconds advanced so far, without counting as a reading.
    long elapsedSeconds();
    // The number of readings so far.
    size_t readings();
    // Waits until the readings reach count; false once released.
    bool waitForReadings(size_t count);
    // Every wait, now and later, returns false.
    void release();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // A fixed start far from zero, as a machine's steady clock is.
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::time_point(std::chrono::hours(1000));
    long m_elapsed = 0;
    size_t m_readings = 0;
    bool m_released = false;
};

}

#endif
