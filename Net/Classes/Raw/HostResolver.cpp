/*
 * Resolves a host name to an IPv4 address within the caller's deadline by running the blocking
 * lookup on a detached thread. Caller and thread share one PendingLookup through a shared_ptr, so
 * whichever lets go last frees it. The thread stores code and address and signals finished. The
 * caller wakes at least every kCancelPoll to check its deadline and cancel flag. A caller that
 * gives up marks the lookup abandoned and counts it in s_abandoned, and the thread takes it off
 * that count when it ends.
 */
#include "HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "SocketErrors.h"

namespace Talvok {
namespace Network {

namespace {

// A waiting caller looks at its cancel flag this often.
const std::chrono::milliseconds kCancelPoll(10);

// Read once per Resolve, so a setLookup call only affects lookups started after it.
std::atomic<HostResolver::Lookup> s_lookup{&HostResolver::systemLookup};
// Lookups whose caller gave up and which have not ended yet.
std::atomic<int> s_abandoned{0};

// One lookup, shared by its thread and its caller; whoever is last frees it.
struct PendingLookup
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    int code = kSocketOtherError;
    struct in_addr address = {};
};

void runLookup(const std::shared_ptr<PendingLookup>& pending, const std::string& host, HostResolver::Lookup lookup)
{
    struct in_addr address = {};
    const int code = lookup(host, &address);
    // The thread and the caller read and write done and abandoned under the same mutex. So a
    // lookup is either seen done by the caller or counted as abandoned and uncounted here, never
    // both.
    std::lock_guard<std::mutex> lock(pending->mutex);
    pending->code = code;
    pending->address = address;
    pending->done = true;
    if (pending->abandoned)
    {
        --s_abandoned;
    }
    pending->finished.notify_all();
}

}

int HostResolver::systemLookup(const std::string& host, struct in_addr* address)
{
    // getaddrinfo, unlike gethostbyname, is thread-safe.
    struct addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || !found)
    {
        return rc == EAI_SYSTEM ? TranslateError(errno) : kSocketOtherError;
    }
    *address = reinterpret_cast<struct sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return kSocketOk;
}

HostResolver::Lookup HostResolver::setLookup(Lookup lookup)
{
    return s_lookup.exchange(lookup ? lookup : &HostResolver::systemLookup);
}

int HostResolver::Resolve(const std::string& host, struct in_addr* address, Clock::time_point deadline,
                          const std::function<bool()>& cancelled)
{
    if (inet_pton(AF_INET, host.c_str(), address) == 1)
    {
        return kSocketOk;
    }
    // Refuses new work while the abandoned lookups still running reach the limit.
    if (s_abandoned.load() >= kMaxAbandonedLookups)
    {
        return kSocketOtherError;
    }
    std::shared_ptr<PendingLookup> pending = std::make_shared<PendingLookup>();
    try
    {
        std::thread(runLookup, pending, host, s_lookup.load()).detach();
    }
    catch (const std::system_error&)
    {
        return kSocketOtherError;
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    while (!pending->done)
    {
        const Clock::time_point now = Clock::now();
        if (now >= deadline || (cancelled && cancelled()))
        {
            pending->abandoned = true;
            ++s_abandoned;
            return kSocketTimedOut;
        }
        // Waits until done, the deadline or 10 ms, whichever comes first, so cancelled is checked
        // at least that often.
        pending->finished.wait_until(lock, std::min(deadline, now + kCancelPoll));
    }
    *address = pending->address;
    return pending->code;
}

}
}
