#ifndef TALVOK_HOSTRESOLVER_H
#define TALVOK_HOSTRESOLVER_H

// Looks a host name up for the game-server socket without ever holding its caller longer
// than the caller allows: the system's lookup cannot be interrupted, so it runs on a thread
// of its own, and a caller whose deadline passes, or who is cancelled, leaves it there and
// drops its result. Numeric addresses need no lookup.

#include <netinet/in.h>

#include <chrono>
#include <functional>
#include <string>

namespace Talvok {
namespace Network {

class HostResolver
{
public:
    typedef std::chrono::steady_clock Clock;
    // Fills address with the first IPv4 address of host; a socket code.
    typedef int (*Lookup)(const std::string& host, struct in_addr* address);

    // Lookups left running by callers that gave up: beyond this many a new one is refused,
    // so a resolver that never answers cannot pile threads up.
    static const int kMaxAbandonedLookups = 8;

    // The first IPv4 address of host, by deadline: kSocketOk, kSocketTimedOut when the
    // deadline passed or the caller was cancelled first, or the lookup's error.
    static int Resolve(const std::string& host, struct in_addr* address, Clock::time_point deadline,
                       const std::function<bool()>& cancelled);

    // The lookup the resolver runs (getaddrinfo unless set); the one it replaces. Tests
    // point it at a resolver they control.
    static Lookup setLookup(Lookup lookup);
    // The system's lookup.
    static int systemLookup(const std::string& host, struct in_addr* address);
};

}
}

#endif
