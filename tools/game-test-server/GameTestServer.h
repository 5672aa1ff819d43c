#ifndef GAME_TEST_SERVER_H
#define GAME_TEST_SERVER_H

// A game server for tests, benchmarks and the demo, on 127.0.0.1 only. Per connection it
// records every byte received, echoes framed packets (u16 little-endian total length
// first) when echo is on, sends scripted bytes, stops and resumes reading, closes its side
// (then reads to the end), or drops the connection with a reset. The listener can stop and
// listen again on the same port. One thread does all socket work; calls from other threads
// are handed to it and return once it has done them.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class GameTestServer
{
public:
    typedef std::function<void(const std::string&)> EventLog;

    GameTestServer();
    ~GameTestServer();
    GameTestServer(const GameTestServer&) = delete;
    GameTestServer& operator=(const GameTestServer&) = delete;

    // Before start: receive buffer of accepted sockets (0 keeps the system's), event lines.
    void setReceiveBuffer(int bytes) { m_receiveBuffer = bytes; }
    void setEventLog(EventLog log) { m_log = std::move(log); }

    // Listens on 127.0.0.1 at port (0: any free port) and starts the server thread.
    bool start(uint16_t port = 0);
    void stop();
    uint16_t port() const { return m_port; }

    void stopListening();
    bool listenAgain();

    // Echo of whole framed packets, for current and later connections.
    void setEcho(bool on);

    size_t connectionCount();
    bool waitForConnections(size_t count, std::chrono::milliseconds timeout);
    // Bytes connection conn (0 = first accepted) has received so far.
    std::string received(size_t conn);
    bool waitForReceived(size_t conn, size_t bytes, std::chrono::milliseconds timeout);
    // Until the client ended connection conn (its stream reached the end).
    bool waitForPeerClosed(size_t conn, std::chrono::milliseconds timeout);

    void send(size_t conn, const std::string& bytes);
    // Sends the bytes in pieces cut at the given offsets, pausing between them.
    void sendSplit(size_t conn, const std::string& bytes, const std::vector<size_t>& cuts,
                   std::chrono::milliseconds pause);
    void pauseReading(size_t conn, bool paused);
    // Ends our side once what is queued is out, and reads on to the end.
    void closeConnection(size_t conn);
    // Resets the connection at once.
    void dropConnection(size_t conn);

private:
    struct Connection
    {
        int fd = -1;
        std::string received;
        std::string unframed;
        std::string out;
        bool paused = false;
        bool closing = false;
        bool writeShut = false;
        bool peerClosed = false;
    };

    void run();
    // Server thread, with m_mutex held.
    void runOnServer(std::function<void()> task);
    void acceptAll();
    void readFrom(size_t index);
    void writeTo(size_t index);
    void closeFd(size_t index, bool reset);
    void echoFramed(Connection& conn);
    void wake();
    void log(const std::string& line);
    bool openListener(uint16_t port);

    int m_receiveBuffer = 0;
    EventLog m_log;
    uint16_t m_port = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_listener = -1;
    bool m_echo = true;
    bool m_stopping = false;
    std::vector<Connection> m_connections;
    std::deque<std::function<void()>> m_tasks;
    uint64_t m_tasksDone = 0;
    uint64_t m_tasksQueued = 0;
};

#endif
