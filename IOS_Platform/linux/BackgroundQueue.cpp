/*
 * Runs tasks on a fixed set of worker threads that share one mutex-guarded deque, and counts each
 * task as background work on the main queue. async raises that count before queuing, and a worker
 * lowers it only after the task and its captures are destroyed. One condition variable wakes both
 * idle workers and waitUntilIdle.
 */
#include "BackgroundQueue.h"

#include <exception>

#include "MainQueue.h"
#include "platform/CCCommon.h"

BackgroundQueue* BackgroundQueue::sharedQueue()
{
    // The main queue's singleton finishes construction first, so at exit it is destroyed after
    // this queue and its workers.
    static BackgroundQueue s_queue(MainQueue::sharedQueue(), kWorkerCount);
    return &s_queue;
}

BackgroundQueue::BackgroundQueue(MainQueue* mainQueue, unsigned workers) : m_mainQueue(mainQueue)
{
    for (unsigned i = 0; i < workers; ++i)
    {
        m_workers.emplace_back(&BackgroundQueue::work, this);
    }
}

BackgroundQueue::~BackgroundQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        m_stopping = true;
    }
    m_tasksChanged.notify_all();
    for (std::thread& worker : m_workers)
    {
        worker.join();
    }
}

void BackgroundQueue::async(Task task)
{
    // The count is raised before queuing, so waitWhileBackgroundBusy never sees zero in the gap
    // before a worker picks the task up.
    m_mainQueue->beginBackgroundWork();
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        m_tasks.push_back(std::move(task));
    }
    m_tasksChanged.notify_one();
}

void BackgroundQueue::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_tasksMutex);
    m_tasksChanged.wait(lock, [this] { return m_tasks.empty() && m_running == 0; });
}

void BackgroundQueue::work()
{
    for (;;)
    {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_tasksMutex);
            m_tasksChanged.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // An empty deque here means m_stopping woke the worker with nothing left; any queued
            // tasks still run first.
            if (m_tasks.empty())
            {
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            ++m_running;
        }
        try
        {
            task();
        }
        catch (const std::exception& e)
        {
            lantern::CCLog("background task ended by an exception: %s", e.what());
        }
        catch (...)
        {
            lantern::CCLog("background task ended by an exception");
        }
        task = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_tasksMutex);
            --m_running;
        }
        m_tasksChanged.notify_all();
        m_mainQueue->endBackgroundWork();
    }
}
