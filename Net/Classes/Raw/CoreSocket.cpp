/*
 * Wraps a POSIX socket descriptor held in an atomic. Close and the destructor exchange it with -1,
 * so only one of them closes it. Reads return translated error codes, and sends return a byte
 * count or a code. A process-wide count of live sockets keeps SIGPIPE ignored while any exist, and
 * restores the earlier action when the last one is destroyed.
 */
#include "CoreSocket.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "SocketErrors.h"

namespace Talvok {
namespace Network {

namespace {

// Writes use MSG_NOSIGNAL; the guard still keeps a peer's reset from ending the process
// for any other write to a socket while one of ours exists.
std::mutex s_guardMutex;
// The number of live CoreSocket objects, guarded by s_guardMutex.
int s_guardCount = 0;
// The SIGPIPE action in force before the first socket, restored after the last.
struct sigaction s_replacedAction;

}

int __initialise_network()
{
    std::lock_guard<std::mutex> lock(s_guardMutex);
    if (s_guardCount == 0)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        // Installs ignore and captures the previous action in one call.
        sigaction(SIGPIPE, &ignore, &s_replacedAction);
        // For example, if an application handler was installed, it goes back in force. Only the
        // default action is replaced by ignore.
        if (s_replacedAction.sa_handler != SIG_DFL && s_replacedAction.sa_handler != SIG_IGN)
        {
            // The application has its own handler: leave it in force.
            sigaction(SIGPIPE, &s_replacedAction, nullptr);
        }
    }
    ++s_guardCount;
    return 0;
}

int __cleanup_network()
{
    std::lock_guard<std::mutex> lock(s_guardMutex);
    // An extra cleanup without a matching initialise does nothing.
    if (s_guardCount == 0)
    {
        return 0;
    }
    if (--s_guardCount == 0)
    {
        struct sigaction current = {};
        sigaction(SIGPIPE, nullptr, &current);
        // The saved action is restored only if SIGPIPE is still ignored, so a handler installed in
        // the meantime is kept.
        if (current.sa_handler == SIG_IGN)
        {
            sigaction(SIGPIPE, &s_replacedAction, nullptr);
        }
    }
    return 0;
}

CoreSocket::CoreSocket()
{
    __initialise_network();
}

CoreSocket::~CoreSocket()
{
    // The exchange leaves -1 behind, so a Close before the destructor is not followed by a second
    // close.
    const int fd = m_fd.exchange(-1);
    if (fd >= 0)
    {
        ::close(fd);
    }
    __cleanup_network();
}

int CoreSocket::Close()
{
    const int fd = m_fd.exchange(-1);
    if (fd < 0)
    {
        // A second Close returns kSocketNotOpen and leaves the state as it was.
        return kSocketNotOpen;
    }
    ::close(fd);
    m_state = kSocketClosed;
    return kSocketOk;
}

int CoreSocket::GetError()
{
    return TranslateError(errno);
}

int CoreSocket::waitFor(short events, int waitMs)
{
    struct pollfd entry = {m_fd.load(), events, 0};
    int ready;
    do
    {
        // A poll interrupted by a signal is retried with the full wait.
        ready = ::poll(&entry, 1, waitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
    {
        m_state = kSocketError;
        return 0;
    }
    // An error or hangup also counts as ready, so the caller's next operation reports it.
    return ready > 0 && (entry.revents & (events | POLLERR | POLLHUP)) ? 1 : 0;
}

int CoreSocket::IsReadable(int waitMs)
{
    return waitFor(POLLIN, waitMs);
}

int CoreSocket::IsWritable(int waitMs)
{
    return waitFor(POLLOUT, waitMs);
}

int CoreSocket::State()
{
    return m_state;
}

int CoreSocket::Read(char* buf, unsigned int* size)
{
    const int fd = m_fd.load();
    if (fd < 0)
    {
        return kSocketNotOpen;
    }
    // A zero size is refused, since recv would then return 0, which looks like the peer closing.
    if (!size || *size == 0 || !buf)
    {
        return kSocketBadArgument;
    }
    ssize_t got;
    do
    {
        got = ::recv(fd, buf, *size, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
    {
        // A recv failure is returned as the translated errno, and *size keeps the count passed in.
        return GetError();
    }
    *size = static_cast<unsigned int>(got);
    return kSocketOk;
}

int CoreSocket::Read(std::string& text)
{
    const int fd = m_fd.load();
    if (fd < 0)
    {
        return kSocketNotOpen;
    }
    // Returns would-block unless the descriptor is ready. Only then does the loop drain it.
    if (IsReadable() != 1)
    {
        return kSocketWouldBlock;
    }
    text.clear();
    std::vector<char> chunk(m_readChunkSize);
    for (;;)
    {
        // Non-blocking reads continue until recv returns 0 or fails.
        const ssize_t got = ::recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got < 1)
        {
            break;
        }
        text.append(chunk.data(), static_cast<size_t>(got));
    }
    // Ending on would-block means everything available was drained. Any other errno is translated
    // and returned.
    return errno == EAGAIN || errno == EWOULDBLOCK ? kSocketOk : GetError();
}

int CoreSocket::Send(const void* data, unsigned long len, int waitMs)
{
    const int fd = m_fd.load();
    if (fd < 0)
    {
        return kSocketNotOpen;
    }
    // A wait of 0 only checks readiness. A descriptor that is not writable gives would-block
    // before send is tried.
    if (IsWritable(waitMs) != 1)
    {
        return kSocketWouldBlock;
    }
    ssize_t sent;
    do
    {
        // MSG_NOSIGNAL keeps a reset peer from raising SIGPIPE. send may take fewer than len
        // bytes, and the caller tracks the rest.
        sent = ::send(fd, data, len, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0)
    {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
        {
            return kSocketWouldBlock;
        }
        // Errors other than would-block mark the socket as failed and return -1.
        m_state = kSocketError;
        return -1;
    }
    return static_cast<int>(sent);
}

int CoreSocket::Send(std::string text)
{
    return Send(text.data(), text.size());
}

void CoreSocket::StopStream()
{
    // shutdown wakes a thread blocked in recv on this descriptor but does not release the
    // descriptor. It stays owned until Close.
    const int fd = m_fd.load();
    if (fd >= 0)
    {
        ::shutdown(fd, SHUT_RDWR);
    }
}

}
}
