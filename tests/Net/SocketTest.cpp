// The socket layer against the test server.

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "GameTestServer.h"
#include "SocketErrors.h"
#include "TCPSocket.h"

namespace {

using Talvok::Network::TCPSocket;

// Upper bound on every wait for the server or the reader thread, so a broken case fails instead of
// hanging.
const std::chrono::milliseconds kPatience(20000);

// Whether the thread waits in the system call, as Linux reports it.
bool blockedIn(pid_t thread, long call)
{
    // Zero is the id before the reader thread has stored its own, so it cannot be blocked yet.
    if (thread == 0)
    {
        return false;
    }
    // The file's first field is the number of the system call the thread waits in; when it holds
    // no leading number the extraction fails and the answer is false.
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    return static_cast<bool>(file >> number) && number == call;
}

// Connects and waits until the pending connect has ended.
int connectTo(TCPSocket& socket, const char* host, unsigned short port)
{
    const int rc = socket.Connect(host, port);
    // Any result other than would-block is final; a non-blocking connect that is still pending
    // reports would-block and ends later.
    if (rc != Talvok::kSocketWouldBlock)
    {
        return rc;
    }
    while (socket.State() == Talvok::Network::kSocketConnecting)
    {
        // Waits of 10 ms are repeated until State leaves the connecting state; connected then maps
        // to 0 and anything else to -1.
        socket.IsWritable(10);
    }
    return socket.State() == Talvok::Network::kSocketConnected ? 0 : -1;
}

TEST(SocketErrors, TranslatesErrnoValues)
{
    const struct
    {
        int err;
        int code;
    } cases[] = {
        {0, 0}, {EWOULDBLOCK, -10}, {EAGAIN, -10}, {EINPROGRESS, -10}, {ETIMEDOUT, -12}, {ECONNREFUSED, -100},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Talvok::TranslateError(c.err), c.code) << c.err;
    }
}

TEST(TCPSocket, RefusesWorkWithoutADescriptorOrArguments)
{
    TCPSocket socket;
    char buffer[4];
    unsigned int size = sizeof(buffer);
    unsigned int none = 0;
    EXPECT_EQ(socket.Close(), Talvok::kSocketNotOpen);
    EXPECT_EQ(socket.Read(buffer, &size), Talvok::kSocketNotOpen);
    EXPECT_EQ(socket.Send("abcd", 4), Talvok::kSocketNotOpen);
    EXPECT_EQ(socket.State(), Talvok::Network::kSocketClosed);

    GameTestServer server;
    ASSERT_TRUE(server.start());
    ASSERT_EQ(connectTo(socket, "127.0.0.1", server.port()), 0);
    // On a connected socket, a zero size and either null pointer are refused as bad arguments.
    EXPECT_EQ(socket.Read(buffer, &none), Talvok::kSocketBadArgument);
    EXPECT_EQ(socket.Read(nullptr, &size), Talvok::kSocketBadArgument);
    EXPECT_EQ(socket.Read(buffer, nullptr), Talvok::kSocketBadArgument);
    EXPECT_EQ(socket.Close(), 0);
    // The second Close finds no descriptor left.
    EXPECT_EQ(socket.Close(), Talvok::kSocketNotOpen);
}

TEST(TCPSocket, SendsReadsAndSeesThePeerClose)
{
    GameTestServer server;
    ASSERT_TRUE(server.start());
    TCPSocket socket;
    ASSERT_EQ(connectTo(socket, "localhost", server.port()), 0);
    EXPECT_EQ(socket.State(), Talvok::Network::kSocketConnected);
    ASSERT_TRUE(server.waitForConnections(1, kPatience));

    const std::string packet("\x06\0\x01\0hi", 6);
    EXPECT_EQ(socket.Send(packet.data(), packet.size()), 6);
    char buffer[64];
    unsigned int size = sizeof(buffer);
    // The read must hand back exactly the six bytes that were sent.
    ASSERT_EQ(socket.Read(buffer, &size), 0);
    EXPECT_EQ(std::string(buffer, size), packet);

    server.closeConnection(0);
    size = sizeof(buffer);
    // After the server closes its side, Read succeeds with size zero, which is how end of stream
    // shows.
    EXPECT_EQ(socket.Read(buffer, &size), 0);
    EXPECT_EQ(size, 0u);
}

TEST(TCPSocket, ConnectFailuresLeaveNoDescriptor)
{
    GameTestServer server;
    ASSERT_TRUE(server.start());
    const unsigned short port = server.port();
    // Stopping the server frees the port, so the connect below is refused.
    server.stop();

    TCPSocket socket;
    EXPECT_NE(connectTo(socket, "127.0.0.1", port), 0);
    EXPECT_EQ(socket.State(), Talvok::Network::kSocketError);
    EXPECT_EQ(socket.LastConnectError(), ECONNREFUSED);

    // A name under .invalid never resolves, so Connect fails at once and must leave no descriptor
    // behind.
    EXPECT_EQ(socket.Connect("no-such-host.invalid", port), Talvok::kSocketOtherError);
    EXPECT_EQ(socket.descriptor(), -1);
}

TEST(TCPSocket, SendToAStalledPeerReturnsWithoutWaiting)
{
    GameTestServer server;
    // A small receive buffer on the server makes the connection fill up sooner.
    server.setReceiveBuffer(4096);
    ASSERT_TRUE(server.start());
    TCPSocket socket;
    ASSERT_EQ(connectTo(socket, "127.0.0.1", server.port()), 0);
    ASSERT_TRUE(server.waitForConnections(1, kPatience));
    server.pauseReading(0, true);

    // Fill every buffer on the way; each call returns what fit, at last nothing.
    const std::string block(65536, 'x');
    size_t total = 0;
    int rc = 0;
    // Each send returns how much fit; the loop ends on the first result that is not positive.
    while ((rc = socket.Send(block.data(), block.size(), 0)) > 0)
    {
        total += static_cast<size_t>(rc);
    }
    EXPECT_EQ(rc, Talvok::kSocketWouldBlock);
    // IsWritable(0) answering 0 means the socket cannot take more data right now.
    EXPECT_EQ(socket.IsWritable(0), 0);

    server.pauseReading(0, false);
    // Once reading resumes, every byte counted in total must arrive at the server.
    EXPECT_TRUE(server.waitForReceived(0, total, kPatience));
}

TEST(TCPSocket, StopStreamWakesABlockedRead)
{
    GameTestServer server;
    ASSERT_TRUE(server.start());
    TCPSocket socket;
    ASSERT_EQ(connectTo(socket, "127.0.0.1", server.port()), 0);
    unsigned int size = 0;
    int rc = -1;
    std::atomic<pid_t> readerId{0};
    std::thread reader([&] {
        // The kernel thread id names the /proc task entry that blockedIn reads.
        readerId.store(static_cast<pid_t>(syscall(SYS_gettid)));
        char buffer[16];
        size = sizeof(buffer);
        rc = socket.Read(buffer, &size);
    });
    // The read must be blocked when the stream stops, or the stop would not wake it.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Polls until the reader is seen inside recvfrom, the call that Read blocks in here.
    while (!blockedIn(readerId.load(), SYS_recvfrom) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(blockedIn(readerId.load(), SYS_recvfrom));
    socket.StopStream();
    reader.join();
    // The stopped stream ends the read like an orderly close: rc 0 and size 0.
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(size, 0u);
}

}
