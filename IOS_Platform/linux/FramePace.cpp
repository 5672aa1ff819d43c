/*
 * Meters worker progress against fixed frames through one mutex-guarded budget, m_left, counted in
 * byte units. runStep adds a step and blocks the main thread until every entered worker is waiting
 * on an empty budget or none remain. spend and take draw from the budget, waiting first when it is
 * spent. Turning pacing off or setting a cancel flag releases any waiter.
 */
#include "FramePace.h"

#include <algorithm>

namespace {

bool isSet(const std::atomic<bool>* flag)
{
    return flag && flag->load();
}

}

void FramePace::setPaced(bool paced)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paced = paced;
        // The budget is zeroed on every change, so a re-paced run starts from nothing rather than
        // from a leftover.
        m_left = 0;
    }
    m_changed.notify_all();
}

bool FramePace::paced() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paced;
}

void FramePace::runStep()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_paced || m_workers == 0)
    {
        return;
    }
    // A step overdrawn by more than a whole one grants nothing this frame: the worker is
    // still paying for work it has done.
    m_left += kStepUnits;
    m_changed.notify_all();
    // With two workers, an m_left of -1 MiB becomes 3 MiB; the frame returns once both workers are
    // waiting with m_left at or below 0.
    m_changed.wait(lock, [this] { return m_workers == 0 || (m_left <= 0 && m_waiting == m_workers); });
}

void FramePace::enter()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_workers;
}

void FramePace::leave()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_workers;
        // What the last one left unused is not carried to the next.
        if (m_workers == 0)
        {
            m_left = 0;
        }
    }
    m_changed.notify_all();
}

bool FramePace::waitForUnits(std::unique_lock<std::mutex>& lock, const std::atomic<bool>* cancel)
{
    if (m_paced && m_left <= 0 && !isSet(cancel))
    {
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this, cancel] { return !m_paced || m_left > 0 || isSet(cancel); });
        --m_waiting;
    }
    return !isSet(cancel);
}

void FramePace::spend(int64_t units, const std::atomic<bool>* cancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (waitForUnits(lock, cancel) && m_paced)
    {
        m_left -= units;
    }
}

int64_t FramePace::take(int64_t wanted, const std::atomic<bool>* cancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!waitForUnits(lock, cancel))
    {
        return 0;
    }
    if (!m_paced)
    {
        return wanted;
    }
    // Asking for 10 MiB with 4 MiB left grants 4 MiB. Unlike spend, take never overdraws.
    const int64_t granted = std::min(wanted, m_left);
    m_left -= granted;
    return granted;
}

void FramePace::wakeWorkers()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_changed.notify_all();
}
