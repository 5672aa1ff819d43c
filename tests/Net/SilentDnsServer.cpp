/*
 * Runs a loopback UDP socket that counts incoming datagrams and never replies, plus a lookup
 * function that sends it one A-record query and then waits out the whole poll timeout. The
 * constructor binds a kernel-chosen port and publishes it in a file-level atomic that
 * silentDnsLookup reads on each call. The destructor sets that port back to zero. queries() drains
 * what has already arrived without blocking, and waitForQueries repeats it every millisecond for
 * up to 20 seconds. Each lookup that returns bumps a shared counter, so a test can tell how many
 * have finished.
 */
#include "SilentDnsServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "SocketErrors.h"

namespace lantern_test {

namespace {

// Port of the live server, read by silentDnsLookup from any thread; zero while no server exists.
std::atomic<uint16_t> s_serverPort{0};

// A DNS query for host's A record: header (id, recursion desired, one question), the name
// as labels, type A, class IN.
std::vector<uint8_t> query(const std::string& host)
{
    std::vector<uint8_t> bytes{0x12, 0x34, 0x01, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    size_t start = 0;
    // The loop runs once more when start equals the size, so the last label is emitted; e.g. "a.b"
    // gives length 1 and 'a', then length 1 and 'b', then start is 4 and the loop ends.
    while (start <= host.size())
    {
        size_t end = host.find('.', start);
        // npos means this is the last label, which runs to the end of the name.
        end = end == std::string::npos ? host.size() : end;
        bytes.push_back(static_cast<uint8_t>(end - start));
        bytes.insert(bytes.end(), host.begin() + start, host.begin() + end);
        start = end + 1;
    }
    bytes.push_back(0);
    for (uint8_t b : {0, 1, 0, 1})
    {
        bytes.push_back(b);
    }
    return bytes;
}

}

// Only ever incremented here, so tests compare its value before and after a lookup.
std::atomic<int> SilentDnsServer::s_finished{0};

SilentDnsServer::SilentDnsServer()
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(m_fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address));
    // Port zero in the bind lets the kernel pick a free port; getsockname reads back which one it
    // chose.
    getsockname(m_fd, reinterpret_cast<struct sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Publishing the port is what points silentDnsLookup at this instance; a second server would
    // overwrite it.
    s_serverPort = m_port;
}

SilentDnsServer::~SilentDnsServer()
{
    // Cleared before the close so lookups started from here on no longer aim at this socket's
    // port.
    s_serverPort = 0;
    ::close(m_fd);
}

int SilentDnsServer::queries()
{
    // 512 bytes is the classic DNS-over-UDP limit; a longer datagram is cut short but still
    // counted once.
    char datagram[512];
    // MSG_DONTWAIT makes recv fail as soon as the queue is empty, so the loop takes only what has
    // already arrived and never waits.
    while (::recv(m_fd, datagram, sizeof(datagram), MSG_DONTWAIT) >= 0)
    {
        ++m_queries;
    }
    // The count accumulates across calls, because each drained datagram is gone from the socket.
    return m_queries;
}

bool SilentDnsServer::waitForQueries(int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (queries() < count)
    {
        // Checked after a drain, so queries that arrived just before the deadline still count.
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int silentDnsLookup(const std::string& host, struct in_addr* address)
{
    (void)address;
    // Each lookup gets its own socket, so concurrent lookups on different threads wait on separate
    // descriptors.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in server = {};
    server.sin_family = AF_INET;
    // The port is read at call time; with no server alive it is zero.
    server.sin_port = htons(s_serverPort.load());
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<uint8_t> bytes = query(host);
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<struct sockaddr*>(&server), sizeof(server));
    // Waits the full kSilentLookupSeconds unless something readable arrives; either way the result
    // below is the timeout code and address is never filled.
    struct pollfd answer = {fd, POLLIN, 0};
    ::poll(&answer, 1, kSilentLookupSeconds * 1000);
    ::close(fd);
    // Counted only after the socket is closed, so a rise in the count means that lookup's
    // descriptor is gone.
    ++SilentDnsServer::s_finished;
    return Talvok::kSocketTimedOut;
}

}
