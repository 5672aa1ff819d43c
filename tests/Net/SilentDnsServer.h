#ifndef LANTERN_TEST_SILENTDNSSERVER_H
#define LANTERN_TEST_SILENTDNSSERVER_H

// A name server that never answers: a UDP port on 127.0.0.1 that takes queries in and
// replies to none. silentDnsLookup asks it, as a stub resolver asks the server its
// configuration names, and gives up only after kSilentLookupSeconds; the client's host
// lookups are pointed at it through HostResolver::setLookup, so no system file is read or
// changed.

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace lantern_test {

const int kSilentLookupSeconds = 5;

class SilentDnsServer
{
public:
    // Lookups through silentDnsLookup ask this server while it exists.
    SilentDnsServer();
    ~SilentDnsServer();
    SilentDnsServer(const SilentDnsServer&) = delete;
    SilentDnsServer& operator=(const SilentDnsServer&) = delete;

    uint16_t port() const { return m_port; }
    // Queries that have arrived so far (read and dropped).
    int queries();
    // Waits until at least count queries have arrived; false after the patience.
    bool waitForQueries(int count);

    // Lookups through silentDnsLookup that have returned, in this process.
    static int finishedLookups() { return s_finished.load(); }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
    int m_queries = 0;
    static std::atomic<int> s_finished;

    friend int silentDnsLookup(const std::string& host, struct in_addr* address);
};

// Sends an A query for host to the silent server and waits for an answer that never comes.
int silentDnsLookup(const std::string& host, struct in_addr* address);

}

#endif
