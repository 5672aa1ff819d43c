/*
 * Implements the IPv4 stream socket. Connect resolves the host through HostResolver, opens a
 * non-blocking descriptor and starts the connect. State later finishes a pending connect by
 * checking writability and SO_ERROR, and switches the descriptor back to blocking once connected.
 * Listen binds its own descriptor to loopback. m_fd, m_state and m_connectError carry the outcome
 * from one call to the next.
 */
#include "TCPSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "SocketErrors.h"

namespace Talvok {
namespace Network {

namespace {

const int kListenBacklog = 10;

bool setBlocking(int fd, bool blocking)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
    {
        return false;
    }
    // Changes only O_NONBLOCK and keeps the descriptor's other status flags.
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, wanted) == 0;
}

int SetSocketAttributes(int fd)
{
    const int on = 1;
    if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) != 0)
    {
        return -1;
    }
    // With linger on, close waits up to 10 seconds for unsent data to go out.
    const struct linger lingering = {1, 10};
    if (setsockopt(fd, SOL_SOCKET, SO_LINGER, &lingering, sizeof(lingering)) != 0)
    {
        return -1;
    }
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0)
    {
        return -1;
    }
    // Five-second send and receive time-outs bound how long a blocking call can wait.
    const struct timeval fiveSeconds = {5, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &fiveSeconds, sizeof(fiveSeconds)) != 0)
    {
        return -1;
    }
    return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &fiveSeconds, sizeof(fiveSeconds));
}

}

TCPSocket::TCPSocket()
{
    m_kind = 1;
}

TCPSocket::~TCPSocket() = default;

int TCPSocket::State()
{
    // Only a pending connect that is now writable is examined; IsWritable(0) polls without
    // waiting.
    if (m_state != kSocketConnecting || IsWritable(0) != 1)
    {
        return m_state;
    }
    int err = 0;
    socklen_t length = sizeof(err);
    // When SO_ERROR itself cannot be read, the errno of getsockopt is taken as the connect's
    // error.
    if (getsockopt(m_fd.load(), SOL_SOCKET, SO_ERROR, &err, &length) != 0)
    {
        err = errno;
    }
    if (err != 0)
    {
        m_connectError = err;
        m_state = kSocketError;
        return m_state;
    }
    // Reads block on the receive thread; writes ask for no wait themselves.
    setBlocking(m_fd.load(), true);
    m_state = kSocketConnected;
    return m_state;
}

int TCPSocket::Listen(unsigned short port)
{
    // One descriptor per socket: a second Listen, or a Listen after Connect, is refused.
    if (m_fd.load() >= 0)
    {
        return kSocketAlreadyOpen;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
    {
        return GetError();
    }
    SetSocketAttributes(fd);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, kListenBacklog) != 0)
    {
        const int code = GetError();
        ::close(fd);
        return code;
    }
    m_fd = fd;
    m_state = kSocketListening;
    return kSocketOk;
}

const std::chrono::seconds TCPSocket::kDefaultLookupLimit(10);

int TCPSocket::Connect(const char* host, unsigned short port)
{
    return Connect(host, port, HostResolver::Clock::now() + kDefaultLookupLimit, nullptr);
}

int TCPSocket::Connect(const char* host, unsigned short port, HostResolver::Clock::time_point deadline,
                       const std::function<bool()>& cancelled)
{
    // Any earlier descriptor is closed first, so Connect can be called again on the same object.
    Close();
    m_connectError = 0;
    struct in_addr resolved = {};
    // A null host is looked up as an empty string.
    const int lookup = HostResolver::Resolve(host ? host : "", &resolved, deadline, cancelled);
    if (lookup != kSocketOk)
    {
        m_state = kSocketError;
        return lookup;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return GetError();
    }
    setBlocking(fd, false);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr = resolved;
    // Stored before connect, so a pending connect leaves the descriptor in place for State to
    // finish.
    m_fd = fd;
    if (::connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) == 0)
    {
        setBlocking(fd, true);
        m_state = kSocketConnected;
        return kSocketOk;
    }
    const int code = GetError();
    // A would-block code means the connect is under way rather than failed.
    if (code == kSocketWouldBlock)
    {
        m_state = kSocketConnecting;
        return code;
    }
    m_connectError = errno;
    m_state = kSocketError;
    // The descriptor is dropped from m_fd before it is closed, so no later call uses the closed
    // number.
    m_fd = -1;
    ::close(fd);
    return code;
}

}
}
