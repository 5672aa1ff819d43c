/*
 * Runs at most one cancellable connect thread. Starting clears the cancel flag and launches
 * OnConnectRun. Stopping sets the flag under the sleep mutex, wakes any sleeper and joins, so a
 * cancel ends both the retry sleep and the connect loop.
 */
#include "SendMsgThread.h"

#include <system_error>

SendMsgThread::~SendMsgThread()
{
    StopConnectThread();
}

int SendMsgThread::StartConnectThread()
{
    if (m_running)
    {
        return 1;
    }
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    // The cancel flag is cleared before the start, or the new thread would see the previous stop's
    // cancel and quit at once.
    m_cancel = false;
    m_running = true;
    try
    {
        m_thread = std::thread([this] { OnConnectRun(); });
    }
    catch (const std::system_error&)
    {
        m_running = false;
        return 0;
    }
    return 1;
}

bool SendMsgThread::StopConnectThread()
{
    const bool wasRunning = m_running.load();
    {
        // Setting the flag under the mutex means a sleeper between checking the predicate and
        // waiting cannot miss the notify.
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_cancel = true;
    }
    m_sleep.notify_all();
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    m_running = false;
    return wasRunning;
}

bool SendMsgThread::sleepUnlessCancelled(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    // wait_for returns true when the predicate, cancel, ended the wait, so a cancel yields false
    // and a full sleep yields true.
    return !m_sleep.wait_for(lock, duration, [this] { return m_cancel.load(); });
}
