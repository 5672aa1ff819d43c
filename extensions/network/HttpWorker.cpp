/*
 * Runs HttpJobs one at a time on a thread of its own. push queues a job under the request mutex
 * and wakes the thread, run performs it and moves it to the response queue, and the main thread
 * collects it with takeFinished. The two queues have separate mutexes, so polling for results
 * never waits on a send.
 */
#include "network/HttpWorker.h"

#include "network/HttpTransfer.h"

NS_CC_EXT_BEGIN

HttpWorker::HttpWorker() : m_thread(&HttpWorker::run, this)
{
}

HttpWorker::~HttpWorker()
{
    stop();
}

void HttpWorker::push(std::unique_ptr<HttpJob> job)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(std::move(job));
    }
    m_requestCondition.notify_one();
}

std::unique_ptr<HttpJob> HttpWorker::takeFinished()
{
    std::lock_guard<std::mutex> lock(m_responseMutex);
    if (m_responses.empty())
    {
        return nullptr;
    }
    std::unique_ptr<HttpJob> job = std::move(m_responses.front());
    m_responses.pop_front();
    return job;
}

size_t HttpWorker::finishedCount()
{
    std::lock_guard<std::mutex> lock(m_responseMutex);
    return m_responses.size();
}

std::deque<std::unique_ptr<HttpJob>> HttpWorker::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_quit = true;
    }
    // The abort flag ends a transfer already running at its next progress call; m_quit alone would
    // be seen only after that transfer finished.
    m_abort = true;
    m_requestCondition.notify_one();
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    std::deque<std::unique_ptr<HttpJob>> left;
    {
        std::lock_guard<std::mutex> lock(m_responseMutex);
        left.swap(m_responses);
    }
    std::lock_guard<std::mutex> lock(m_requestMutex);
    for (std::unique_ptr<HttpJob>& job : m_requests)
    {
        left.push_back(std::move(job));
    }
    m_requests.clear();
    return left;
}

void HttpWorker::run()
{
    for (;;)
    {
        std::unique_ptr<HttpJob> job;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            // The predicate is read under the mutex that send takes, so no wake-up is lost.
            m_requestCondition.wait(lock, [this] { return m_quit || !m_requests.empty(); });
            // Quit is checked before a job is taken, so jobs still waiting at stop are never
            // performed and are handed back by stop instead.
            if (m_quit)
            {
                return;
            }
            job = std::move(m_requests.front());
            m_requests.pop_front();
        }
        performHttpJob(*job, m_abort);
        std::lock_guard<std::mutex> lock(m_responseMutex);
        m_responses.push_back(std::move(job));
    }
}

NS_CC_EXT_END
