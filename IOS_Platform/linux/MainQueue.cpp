/*
 * Keeps a thread-safe deque of posted tasks and a main-thread list of timers keyed on a frame
 * clock. runFrame advances the clock, fires the due timers, then runs only the tasks present at
 * its start. One condition variable reports both posts and changes to the background-work count,
 * so waitWhileBackgroundBusy can sleep instead of spinning.
 */
#include "MainQueue.h"

#include <algorithm>

MainQueue* MainQueue::sharedQueue()
{
    static MainQueue s_queue;
    return &s_queue;
}

void MainQueue::post(Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        m_tasks.push_back(std::move(task));
    }
    m_tasksChanged.notify_all();
}

void MainQueue::postAfter(double seconds, Task task)
{
    // Negative delays count as zero, and order breaks ties so that timers with equal due times
    // fire in the order they were posted.
    m_timers.push_back(Timer{m_clock + std::max(0.0, seconds), m_nextTimerOrder++, std::move(task)});
}

void MainQueue::runDueTimers()
{
    for (;;)
    {
        // The list is scanned linearly for each timer fired; a timer that a fired task adds with
        // zero delay runs within this same call.
        auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        // A small tolerance: 120 frames of 1/60 s reach 2.0 s although their float sum
        // falls a hair short.
        if (next == m_timers.end() || next->due > m_clock + 1e-9)
        {
            return;
        }
        // The timer is moved out and erased before it runs, so a task that adds timers can't
        // invalidate the iterator.
        Task task = std::move(next->task);
        m_timers.erase(next);
        task();
    }
}

void MainQueue::runFrame(double dt)
{
    m_clock += std::max(0.0, dt);
    runDueTimers();
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        count = m_tasks.size();
    }
    // Only the tasks posted before this frame: one a task posts waits for the next turn.
    for (size_t i = 0; i < count; ++i)
    {
        Task task;
        {
            std::lock_guard<std::mutex> lock(m_tasksMutex);
            // The lock is released while the task runs, so the task may post without deadlocking.
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

void MainQueue::waitWhileBackgroundBusy(std::chrono::milliseconds limit)
{
    m_pace.runStep();
    std::unique_lock<std::mutex> lock(m_tasksMutex);
    // A pending post ends the wait early, so the frame loop can run it.
    m_tasksChanged.wait_for(lock, limit, [this] { return !m_tasks.empty() || m_backgroundWork == 0; });
}

void MainQueue::beginBackgroundWork()
{
    changeCount(m_backgroundWork, 1);
}

void MainQueue::endBackgroundWork()
{
    changeCount(m_backgroundWork, -1);
}

void MainQueue::changeCount(int& count, int change)
{
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        count += change;
    }
    m_tasksChanged.notify_all();
}

size_t MainQueue::postedCount() const
{
    std::lock_guard<std::mutex> lock(m_tasksMutex);
    return m_tasks.size();
}

int MainQueue::backgroundWork() const
{
    std::lock_guard<std::mutex> lock(m_tasksMutex);
    return m_backgroundWork;
}

void MainQueue::reset()
{
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        m_tasks.clear();
    }
    m_timers.clear();
    m_clock = 0.0;
    m_nextTimerOrder = 0;
}
