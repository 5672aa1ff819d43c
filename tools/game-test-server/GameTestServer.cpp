/*
 * Runs a loopback TCP server on its own thread. run polls a self-pipe, the listener and each open
 * connection; it accepts new connections, appends what each connection sends to its received log,
 * can echo length-framed packets, and flushes queued output. Calls from the test thread that
 * change connections are queued through runOnServer, which wakes the loop through the pipe and
 * blocks until the loop has run them, so while the loop runs, connections change only on its
 * thread, under m_mutex. Queries take the same mutex and wait on m_changed, which the loop
 * notifies after each pass. A connection keeps its index for life; once closed, it stays in the
 * list with fd -1.
 */
#include "GameTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

const size_t kReadChunk = 65536;

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

}

GameTestServer::GameTestServer() = default;

GameTestServer::~GameTestServer()
{
    stop();
}

bool GameTestServer::openListener(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return false;
    }
    const int on = 1;
    // SO_REUSEADDR lets the port be bound again while old sockets linger. getsockname reads back
    // the port the kernel chose when port is 0.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (m_receiveBuffer > 0)
    {
        // Set before listen, so that accepted sockets start with this window.
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &m_receiveBuffer, sizeof(m_receiveBuffer));
    }
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<struct sockaddr*>(&address), &length) != 0)
    {
        ::close(fd);
        return false;
    }
    // Non-blocking, so acceptAll can take connections until EAGAIN without stalling the loop.
    setNonBlocking(fd);
    m_listener = fd;
    m_port = ntohs(address.sin_port);
    return true;
}

bool GameTestServer::start(uint16_t port)
{
    // A second start while running fails. The pipe is non-blocking at both ends, so wake never
    // blocks and the loop's drain stops once the pipe is empty.
    if (m_thread.joinable() || pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        return false;
    }
    if (!openListener(port))
    {
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        m_wake[0] = m_wake[1] = -1;
        return false;
    }
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void GameTestServer::stop()
{
    if (!m_thread.joinable())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    wake();
    m_thread.join();
    // The thread has been joined, so these closes cannot race the loop.
    for (size_t i = 0; i < m_connections.size(); ++i)
    {
        closeFd(i, false);
    }
    if (m_listener >= 0)
    {
        ::close(m_listener);
        m_listener = -1;
    }
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
}

void GameTestServer::wake()
{
    const char byte = 1;
    if (::write(m_wake[1], &byte, 1) < 0)
    {
        // A full pipe already wakes the thread.
    }
}

void GameTestServer::log(const std::string& line)
{
    if (m_log)
    {
        m_log(line);
    }
}

void GameTestServer::runOnServer(std::function<void()> task)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A task given before start or after stopping is dropped without running. ticket counts tasks
    // in queue order, so the caller returns once the loop has counted its own task as done, or
    // once stop is seen.
    if (!m_thread.joinable() || m_stopping)
    {
        return;
    }
    m_tasks.push_back(std::move(task));
    const uint64_t ticket = ++m_tasksQueued;
    wake();
    m_changed.wait(lock, [&] { return m_tasksDone >= ticket || m_stopping; });
}

void GameTestServer::stopListening()
{
    runOnServer([this] {
        if (m_listener >= 0)
        {
            ::close(m_listener);
            m_listener = -1;
            log("listener closed");
        }
    });
}

bool GameTestServer::listenAgain()
{
    bool listening = false;
    runOnServer([this, &listening] {
        // Reopens on the port last bound, so a server started on port 0 comes back on the same
        // port. A listener that is already open counts as success.
        listening = m_listener >= 0 || openListener(m_port);
        if (listening)
        {
            log("listening again");
        }
    });
    return listening;
}

void GameTestServer::setEcho(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_echo = on;
}

size_t GameTestServer::connectionCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections.size();
}

bool GameTestServer::waitForConnections(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_for with a predicate returns the predicate's final value, so false means the timeout
    // came first.
    return m_changed.wait_for(lock, timeout, [&] { return m_connections.size() >= count; });
}

std::string GameTestServer::received(size_t conn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return conn < m_connections.size() ? m_connections[conn].received : std::string();
}

bool GameTestServer::waitForReceived(size_t conn, size_t bytes, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        return conn < m_connections.size() && m_connections[conn].received.size() >= bytes;
    });
}

bool GameTestServer::waitForPeerClosed(size_t conn, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        return conn < m_connections.size() && m_connections[conn].peerClosed;
    });
}

void GameTestServer::send(size_t conn, const std::string& bytes)
{
    // This only queues the bytes, and nothing is queued for a closed or closing connection;
    // writeTo sends them when poll reports the socket writable.
    runOnServer([this, conn, &bytes] {
        if (conn < m_connections.size() && m_connections[conn].fd >= 0 && !m_connections[conn].closing)
        {
            m_connections[conn].out += bytes;
        }
    });
}

void GameTestServer::sendSplit(size_t conn, const std::string& bytes, const std::vector<size_t>& cuts,
                               std::chrono::milliseconds pause)
{
    // Cuts that are out of order, repeated, zero, or at or past the end are skipped. For example,
    // 10 bytes with cuts {4, 2, 7} sends [0,4), then [4,7), then [7,10), pausing after each of the
    // first two pieces.
    size_t from = 0;
    for (size_t cut : cuts)
    {
        if (cut <= from || cut >= bytes.size())
        {
            continue;
        }
        send(conn, bytes.substr(from, cut - from));
        from = cut;
        std::this_thread::sleep_for(pause);
    }
    send(conn, bytes.substr(from));
}

void GameTestServer::pauseReading(size_t conn, bool paused)
{
    // A paused connection is left out of POLLIN, so the peer's data stays unread in the socket.
    runOnServer([this, conn, paused] {
        if (conn < m_connections.size())
        {
            m_connections[conn].paused = paused;
        }
    });
}

void GameTestServer::closeConnection(size_t conn)
{
    // Graceful close: writeTo shuts the write side once the queued output is sent, and the socket
    // stays open so the peer's data is still read.
    runOnServer([this, conn] {
        if (conn < m_connections.size() && m_connections[conn].fd >= 0)
        {
            m_connections[conn].closing = true;
        }
    });
}

void GameTestServer::dropConnection(size_t conn)
{
    // Abortive close: closeFd with reset sets linger to zero, so the close resets the connection
    // and the queued output is dropped.
    runOnServer([this, conn] {
        if (conn < m_connections.size())
        {
            closeFd(conn, true);
        }
    });
}

// Does nothing on a connection that is already closed. The entry stays in the list, so the indices
// tests hold remain valid.
void GameTestServer::closeFd(size_t index, bool reset)
{
    Connection& conn = m_connections[index];
    if (conn.fd < 0)
    {
        return;
    }
    if (reset)
    {
        const struct linger abortive = {1, 0};
        setsockopt(conn.fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
    }
    ::close(conn.fd);
    conn.fd = -1;
    conn.out.clear();
    log((reset ? "dropped connection " : "closed connection ") + std::to_string(index));
}

void GameTestServer::acceptAll()
{
    for (;;)
    {
        // Accepts until accept4 fails, which is normally EAGAIN on the non-blocking listener. Each
        // new connection gets the next index.
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
        {
            return;
        }
        Connection conn;
        conn.fd = fd;
        m_connections.push_back(std::move(conn));
        log("accepted connection " + std::to_string(m_connections.size() - 1));
    }
}

void GameTestServer::echoFramed(Connection& conn)
{
    size_t at = 0;
    while (conn.unframed.size() - at >= 4)
    {
        // Each packet starts with a 16-bit little-endian length that counts the whole packet. A
        // length is read only once four bytes are buffered. For example, 06 00 followed by four
        // more bytes is one 6-byte packet, echoed whole.
        const size_t length = static_cast<uint8_t>(conn.unframed[at]) |
                              (static_cast<uint8_t>(conn.unframed[at + 1]) << 8);
        if (length < 4)
        {
            // Not a packet: echo nothing more of this stream.
            conn.unframed.clear();
            return;
        }
        if (conn.unframed.size() - at < length)
        {
            break;
        }
        conn.out.append(conn.unframed, at, length);
        at += length;
    }
    // Only whole packets are echoed; a partial tail stays in unframed for the next read.
    conn.unframed.erase(0, at);
}

void GameTestServer::readFrom(size_t index)
{
    Connection& conn = m_connections[index];
    char chunk[kReadChunk];
    for (;;)
    {
        const ssize_t got = ::recv(conn.fd, chunk, sizeof(chunk), 0);
        if (got > 0)
        {
            conn.received.append(chunk, static_cast<size_t>(got));
            // received logs every byte. Bytes are echoed only while echo is on and the connection
            // is not closing.
            if (m_echo && !conn.closing)
            {
                conn.unframed.append(chunk, static_cast<size_t>(got));
                echoFramed(conn);
            }
            continue;
        }
        // recv returning 0 is an orderly close by the peer. Any other error closes our socket with
        // a reset.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        {
            return;
        }
        conn.peerClosed = true;
        closeFd(index, got < 0);
        return;
    }
}

void GameTestServer::writeTo(size_t index)
{
    Connection& conn = m_connections[index];
    while (!conn.out.empty())
    {
        // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE. A hard error throws
        // away the rest of the queue.
        const ssize_t sent = ::send(conn.fd, conn.out.data(), conn.out.size(), MSG_NOSIGNAL);
        if (sent < 0)
        {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            {
                conn.out.clear();
            }
            break;
        }
        conn.out.erase(0, static_cast<size_t>(sent));
    }
    // The write side is shut once, after the queue empties; the socket stays open for reading.
    if (conn.out.empty() && conn.closing && !conn.writeShut)
    {
        ::shutdown(conn.fd, SHUT_WR);
        conn.writeShut = true;
        log("closed our side of connection " + std::to_string(index));
    }
}

void GameTestServer::run()
{
    // fds[0] is always the wake pipe, tagged SIZE_MAX. The listener, when open, is tagged SIZE_MAX
    // - 1. Each other entry carries its connection's index.
    std::vector<struct pollfd> fds;
    std::vector<size_t> owners;
    for (;;)
    {
        fds.clear();
        owners.clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fds.push_back({m_wake[0], POLLIN, 0});
            owners.push_back(SIZE_MAX);
            if (m_listener >= 0)
            {
                fds.push_back({m_listener, POLLIN, 0});
                owners.push_back(SIZE_MAX - 1);
            }
            for (size_t i = 0; i < m_connections.size(); ++i)
            {
                const Connection& conn = m_connections[i];
                // A paused connection is still polled for POLLOUT while it has output or a pending
                // shutdown, so sends and closes go ahead while reading is paused.
                const bool wantsWrite = !conn.out.empty() || (conn.closing && !conn.writeShut);
                if (conn.fd < 0 || (conn.paused && !wantsWrite))
                {
                    continue;
                }
                const short events = static_cast<short>((conn.paused ? 0 : POLLIN) | (wantsWrite ? POLLOUT : 0));
                fds.push_back({conn.fd, events, 0});
                owners.push_back(i);
            }
        }
        // poll has no timeout: only the wake pipe or a socket event ends it. EINTR falls through
        // to a normal pass.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
        {
            return;
        }
        // The lock is held for the whole pass, so tasks and socket work cannot interleave with the
        // test thread's queries.
        std::lock_guard<std::mutex> lock(m_mutex);
        char drain[256];
        while (::read(m_wake[0], drain, sizeof(drain)) > 0)
        {
        }
        if (m_stopping)
        {
            m_changed.notify_all();
            return;
        }
        // Tasks run before the socket events are handled, so a socket a task closed or reopened is
        // caught by the fd checks below.
        while (!m_tasks.empty())
        {
            m_tasks.front()();
            m_tasks.pop_front();
            ++m_tasksDone;
        }
        for (size_t k = 1; k < fds.size(); ++k)
        {
            if (!fds[k].revents)
            {
                continue;
            }
            if (owners[k] == SIZE_MAX - 1)
            {
                // A task in this pass may have closed or replaced the listener, so accepts happen
                // only when the polled fd is still the current one.
                if (m_listener == fds[k].fd)
                {
                    acceptAll();
                }
                continue;
            }
            const size_t i = owners[k];
            // A task may have closed this connection since the poll; its fd is then -1, and the
            // stale event is skipped.
            if (m_connections[i].fd != fds[k].fd)
            {
                continue;
            }
            // A paused connection that reports POLLERR or POLLHUP gets one write attempt, then its
            // queue is cleared, so it stops asking for POLLOUT.
            if ((fds[k].revents & POLLOUT) || (m_connections[i].paused && (fds[k].revents & (POLLERR | POLLHUP))))
            {
                writeTo(i);
                if (m_connections[i].paused && (fds[k].revents & (POLLERR | POLLHUP)))
                {
                    m_connections[i].out.clear();
                }
            }
            // POLLHUP and POLLERR also lead to a read, where recv reports the close or the error
            // and closeFd follows.
            if (m_connections[i].fd >= 0 && !m_connections[i].paused && (fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
            {
                readFrom(i);
            }
        }
        // Every waiter rechecks its predicate after each pass.
        m_changed.notify_all();
    }
}
