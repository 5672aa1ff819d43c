#ifndef TALVOK_MAINQUEUE_H
#define TALVOK_MAINQUEUE_H

// The main thread's task queue, in place of the system's main dispatch queue and run-loop
// timers: any thread posts tasks, the frame loop runs them once per frame on the main
// thread, and timers fall due on the frame clock (the sum of the frames' dt), so a run with
// fixed frames takes the same frames on every machine. Background work in flight is
// counted, so that a fixed-frame loop can wait for its result instead of spinning frames;
// the update's worker (downloads, unpacking, the move) goes at the pace of the frames
// instead, a step a frame.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "FramePace.h"

class MainQueue
{
public:
    typedef std::function<void()> Task;

    // How long a fixed-frame loop waits at most for background work: beyond an account
    // server call's whole limit and the automatic login's pause, so that its answer comes
    // on the same frame on every machine.
    static constexpr std::chrono::seconds kBackgroundWaitLimit{90};

    static MainQueue* sharedQueue();

    MainQueue() = default;
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // Any thread. The task runs on a later frame, never inside the call that posts it.
    void post(Task task);
    // Main thread: the task runs on the first frame whose clock reaches now + seconds.
    void postAfter(double seconds, Task task);

    // Main thread, once per frame: the clock advances by dt, then the timers that fell due
    // (in due order) and the tasks posted before this call (in posting order) run. A task
    // that throws ends the frame's run; the exception goes to the caller and the tasks not
    // yet run stay queued.
    void runFrame(double dt);

    // Main thread, fixed frames: grants the paced workers their step and waits until they
    // have used it; then, while no task is posted and background work is in flight, waits
    // until a task is posted, the work ends, or the limit passes.
    void waitWhileBackgroundBusy(std::chrono::milliseconds limit = kBackgroundWaitLimit);

    // Any thread: one unit of background work starts or ends.
    void beginBackgroundWork();
    void endBackgroundWork();

    // The pace of the update's worker; paced by a run of fixed frames.
    FramePace& pace() { return m_pace; }

    double clock() const { return m_clock; }
    size_t postedCount() const;
    size_t timerCount() const { return m_timers.size(); }
    int backgroundWork() const;
    // Drops every task and timer and sets the clock to 0 (tests, and the end of a run).
    void reset();

private:
    struct Timer
    {
        double due;
        uint64_t order;
        Task task;
    };

    void runDueTimers();
    // A count guarded by m_tasksMutex; the waits see the change.
    void changeCount(int& count, int change);

    mutable std::mutex m_tasksMutex;
    std::condition_variable m_tasksChanged;
    std::deque<Task> m_tasks;
    int m_backgroundWork = 0;
    FramePace m_pace;

    // Main thread only.
    double m_clock = 0.0;
    uint64_t m_nextTimerOrder = 0;
    std::vector<Timer> m_timers;
};

#endif
