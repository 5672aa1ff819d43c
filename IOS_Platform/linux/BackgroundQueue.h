#ifndef TALVOK_BACKGROUNDQUEUE_H
#define TALVOK_BACKGROUNDQUEUE_H

// A pool of worker threads in place of the system's background queue of default priority.
// Every task counts as background work of its main queue from the moment it is queued
// until it has ended (after whatever it posted), so a fixed-frame loop can wait for it.
// A task that throws is logged; the worker goes on.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class MainQueue;

class BackgroundQueue
{
public:
    typedef std::function<void()> Task;

    static const unsigned kWorkerCount = 2;

    // The queue the platform layer uses, reporting to the shared main queue.
    static BackgroundQueue* sharedQueue();

    BackgroundQueue(MainQueue* mainQueue, unsigned workers);
    // Lets the queued tasks run, then joins the workers.
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    // Any thread.
    void async(Task task);
    // Returns once every task queued so far has ended.
    void waitUntilIdle();

private:
    void work();

    MainQueue* m_mainQueue;
    std::mutex m_tasksMutex;
    std::condition_variable m_tasksChanged;
    std::deque<Task> m_tasks;
    int m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

#endif
