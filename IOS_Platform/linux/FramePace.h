#ifndef TALVOK_FRAMEPACE_H
#define TALVOK_FRAMEPACE_H

// Background work in step with fixed frames: each frame grants the workers one step, counted
// from their input (bytes downloaded or unpacked, entries, steps of the move), and waits,
// with no bound of wall time, until they have used it or left. What a frame shows then
// depends on the input alone, never on how fast the machine or the peer is. Unpaced (a run
// in real time) nothing waits.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class FramePace
{
public:
    // One frame's step, in the units of a byte: 4 MiB, or 512 entries, or 2,048 steps of
    // the move.
    static const int64_t kStepUnits = 4 * 1024 * 1024;
    static const int64_t kByteUnits = 1;
    static const int64_t kEntryUnits = kStepUnits / 512;
    static const int64_t kMoveStepUnits = kStepUnits / 2048;

    FramePace() = default;
    FramePace(const FramePace&) = delete;
    FramePace& operator=(const FramePace&) = delete;

    // Main thread. Unpaced, the workers' calls pass at once (and every waiting one is let go).
    void setPaced(bool paced);
    bool paced() const;
    // Main thread, once a fixed frame: grants a step and waits until every worker has used
    // it (and waits for the next) or left.
    void runStep();

    // Any thread: a paced worker starts (before its thread, so the next frame waits for it)
    // or has ended.
    void enter();
    void leave();

    // Worker: waits for what is left of the frame's step, then draws units from it (the last
    // piece of a step may overdraw it; the next step pays).
    void spend(int64_t units, const std::atomic<bool>* cancel = nullptr);
    // Worker: waits for what is left of the frame's step and draws as many bytes of wanted as
    // it holds (unpaced, all of it); 0 once cancel is set.
    int64_t take(int64_t wanted, const std::atomic<bool>* cancel = nullptr);
    // Any thread, after setting a cancel flag a worker waits with: the wait sees it.
    void wakeWorkers();

private:
    // Under m_mutex: waits until the worker may draw; false when it draws nothing (cancelled).
    bool waitForUnits(std::unique_lock<std::mutex>& lock, const std::atomic<bool>* cancel);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_paced = false;
    int64_t m_left = 0;
    int m_workers = 0;
    int m_waiting = 0;
};

#endif
