/*
 * Keeps a hand-moved time and a count of readings under one mutex; each reading and the release
 * wake waiters, so another thread can block until the clock has been read a given number of times.
 */
#include "SteppedClock.h"

namespace lantern_test {

std::chrono::steady_clock::time_point SteppedClock::now()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_readings;
    m_changed.notify_all();
    // advance does not notify, so only a later reading wakes a waiter.
    return m_start + std::chrono::seconds(m_elapsed);
}

void SteppedClock::advance(long seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_elapsed += seconds;
}

long SteppedClock::elapsedSeconds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_elapsed;
}

size_t SteppedClock::readings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readings;
}

bool SteppedClock::waitForReadings(size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_released || m_readings >= count; });
    return !m_released;
}

void SteppedClock::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

}
