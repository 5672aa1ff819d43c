#ifndef LANTERN_EXT_HTTPWORKER_H
#define LANTERN_EXT_HTTPWORKER_H

// The HTTP client's worker thread: takes jobs in order, performs one at a time and queues
// the finished ones for the main thread. Each client owns its own worker and queues.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "network/HttpJob.h"

NS_CC_EXT_BEGIN

class HttpWorker
{
public:
    HttpWorker();
    // Stops the worker as stop() does.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void push(std::unique_ptr<HttpJob> job);
    // The oldest finished job, or null.
    std::unique_ptr<HttpJob> takeFinished();
    size_t finishedCount();

    // Aborts the running transfer, joins the thread and hands back every job not delivered
    // (waiting and finished), so the caller can release their requests.
    std::deque<std::unique_ptr<HttpJob>> stop();

private:
    void run();

    std::mutex m_requestMutex;
    std::condition_variable m_requestCondition;
    std::deque<std::unique_ptr<HttpJob>> m_requests;
    bool m_quit = false;

    std::mutex m_responseMutex;
    std::deque<std::unique_ptr<HttpJob>> m_responses;

    std::atomic<bool> m_abort{false};
    std::thread m_thread;
};

NS_CC_EXT_END

#endif
