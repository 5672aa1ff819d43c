/*
 * Keeps every started thread in one vector, so JoinThreads can wait for all of them and empty it
 * for the next start.
 */
#include "ThreadSvc.h"

#include <system_error>

ThreadSvc::~ThreadSvc()
{
    JoinThreads();
}

int ThreadSvc::StartThread(unsigned short count, unsigned int stackSize)
{
    if (count == 0)
    {
        return 0;
    }
    for (unsigned short i = 0; i < count; ++i)
    {
        try
        {
            // If a later start fails, the threads already started stay listed and are joined by
            // JoinThreads.
            m_threads.emplace_back([this] { OnRun(); });
        }
        catch (const std::system_error&)
        {
            return 0;
        }
    }
    return 1;
}

void ThreadSvc::JoinThreads()
{
    for (std::thread& thread : m_threads)
    {
        if (thread.joinable())
        {
            thread.join();
        }
    }
    // Clearing the vector lets a later StartThread begin with an empty list.
    m_threads.clear();
}
