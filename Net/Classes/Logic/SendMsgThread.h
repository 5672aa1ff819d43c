#ifndef TALVOK_SENDMSGTHREAD_H
#define TALVOK_SENDMSGTHREAD_H

// Runs the connect thread: at most one at a time, cancellable, always joined.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class SendMsgThread
{
public:
    SendMsgThread() = default;
    virtual ~SendMsgThread();
    SendMsgThread(const SendMsgThread&) = delete;
    SendMsgThread& operator=(const SendMsgThread&) = delete;

    virtual int OnConnectRun() = 0;

    // 1 at once while the thread runs; else starts it (joining a finished one first);
    // 0 when it could not be started.
    int StartConnectThread();
    // Asks the thread to stop, wakes it and joins it. True when one was running.
    bool StopConnectThread();
    bool IsConnectThreadRunning() const { return m_running.load(); }

protected:
    bool connectCancelled() const { return m_cancel.load(); }
    // Sleeps up to the duration; false when cancelled.
    bool sleepUnlessCancelled(std::chrono::milliseconds duration);
    void connectThreadDone() { m_running = false; }

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    std::mutex m_sleepMutex;
    std::condition_variable m_sleep;
};

#endif
