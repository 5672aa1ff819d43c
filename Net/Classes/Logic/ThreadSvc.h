#ifndef TALVOK_THREADSVC_H
#define TALVOK_THREADSVC_H

// Starts threads that run the object's OnRun and joins them.

#include <thread>
#include <vector>

class ThreadSvc
{
public:
    ThreadSvc() = default;
    virtual ~ThreadSvc();
    ThreadSvc(const ThreadSvc&) = delete;
    ThreadSvc& operator=(const ThreadSvc&) = delete;

    virtual int OnRun() = 0;

    // Starts count threads; 1 when all started, 0 for a count of 0 or a failed start.
    int StartThread(unsigned short count, unsigned int stackSize);
    // Waits for every started thread. The owner makes them stop first; a derived class
    // joins in its own destructor, before its OnRun data goes away.
    void JoinThreads();
    bool HasThreads() const { return !m_threads.empty(); }

private:
    std::vector<std::thread> m_threads;
};

#endif
