/*
 * Serves one HTTP request on a free loopback port from a thread the constructor starts: run
 * accepts a single connection, readRequest gathers the whole request, and play sends each step,
 * pausing on timed steps until the shared clock shows the caller has read it. finish releases the
 * clock, shuts the listener to wake a pending accept and joins, so m_sent is read only after the
 * thread is done; the destructor calls it.
 */
#include "SteppedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace lantern_test {

namespace {

const char* const kHeaderEnd = "\r\n\r\n";
const char* const kContentLength = "Content-Length:";

// The request's body length as its header gives it, or 0.
size_t contentLength(const std::string& head)
{
    const size_t at = head.find(kContentLength);
    if (at == std::string::npos)
    {
        return 0;
    }
    // strtoul skips the spaces after the colon; text that is not a number gives 0.
    return static_cast<size_t>(std::strtoul(head.c_str() + at + std::string(kContentLength).size(), nullptr, 10));
}

}

SteppedPeer::SteppedPeer(SteppedClock& clock, std::vector<PeerStep> steps) : m_clock(clock), m_steps(std::move(steps))
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listener, 1) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        // On failure m_port stays 0, so running() is false and no thread starts; a socket already
        // made is closed by the destructor.
        return;
    }
    // The zeroed port let bind choose a free one, which getsockname reads back.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

SteppedPeer::~SteppedPeer()
{
    finish();
    if (m_listener >= 0)
    {
        close(m_listener);
    }
}

std::string SteppedPeer::url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/user/active";
}

size_t SteppedPeer::finish()
{
    // Released first, so a play blocked waiting for readings returns false and the join below can
    // finish.
    m_clock.release();
    if (m_listener >= 0)
    {
        // Wakes an accept that no caller came to.
        shutdown(m_listener, SHUT_RDWR);
    }
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    return m_sent;
}

void SteppedPeer::run()
{
    const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
    {
        return;
    }
    if (readRequest(connection))
    {
        play(connection);
    }
    close(connection);
}

bool SteppedPeer::readRequest(int connection)
{
    std::string request;
    char buffer[4096];
    for (;;)
    {
        const size_t end = request.find(kHeaderEnd);
        // Whole once the blank line and the Content-Length bytes after it are in: a head ending at
        // 40 with length 5 needs 40 + 4 + 5 = 49 bytes.
        if (end != std::string::npos && request.size() >= end + 4 + contentLength(request.substr(0, end)))
        {
            return true;
        }
        const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0)
        {
            return false;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
}

bool SteppedPeer::play(int connection)
{
    for (const PeerStep& step : m_steps)
    {
        // MSG_NOSIGNAL turns a gone caller into an error instead of SIGPIPE; a short send also
        // stops the play.
        if (send(connection, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(step.bytes.size()))
        {
            return false;
        }
        m_sent += step.bytes.size();
        if (step.seconds == 0)
        {
            continue;
        }
        // The caller looks at the bytes at the time they came, then at the time moved on,
        // before anything more comes.
        if (!waitForTwoReadings())
        {
            return false;
        }
        m_clock.advance(step.seconds);
        if (!waitForTwoReadings())
        {
            return false;
        }
    }
    return true;
}

// Two readings begun after this call: the caller has read the clock, and what stood beside
// it, at least once since.
bool SteppedPeer::waitForTwoReadings()
{
    // At 5 readings this waits for the 7th.
    return m_clock.waitForReadings(m_clock.readings() + 2);
}

}
