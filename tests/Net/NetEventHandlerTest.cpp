// The connection as the game drives it, frame by frame, against the test server.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestSupport.h"

namespace lantern_test {
namespace {

// Gives these tests their own fixture name while reusing NetPumpTest's per-test setup. That setup
// builds a fresh test server, handler and recording dispatcher for each test and tears them down
// afterwards.
class NetEventHandlerTest : public NetPumpTest
{
};

// Builds a body that starts with the decimal key and a colon, padded with one letter picked by key
// % 26. The soak test reads the key back from the text before the colon. Example: keyBody(27, 6)
// is "27:bbb", because 27 % 26 = 1 selects 'b'.
std::string keyBody(int key, size_t size)
{
    std::string body = std::to_string(key) + ":";
    // Taking the max keeps a size smaller than the prefix from cutting off the key. For example,
    // keyBody(123, 0) stays "123:".
    body.resize(std::max(size, body.size()), static_cast<char>('a' + key % 26));
    return body;
}

TEST_F(NetEventHandlerTest, SendsOneListedMessagePerFrameInOrder)
{
    connect();
    const std::string packets[] = {netPacket(1, "one"), netPacket(2, "two!"), netPacket(3, "three")};
    for (int i = 0; i < 3; ++i)
    {
        // Keys 0, 1 and 2 all differ, so none of the three is dropped as a duplicate of a listed
        // key.
        ASSERT_TRUE(handler().BlockSendData(packets[i].data(), static_cast<unsigned short>(packets[i].size()), i));
    }
    std::string expected;
    for (int i = 0; i < 3; ++i)
    {
        frame();
        expected += packets[i];
        // The server accumulates everything connection 0 has sent, so the wait is for the running
        // total of bytes, not for the latest packet alone.
        ASSERT_TRUE(server().waitForReceived(0, expected.size(), kPatience));
        EXPECT_EQ(server().received(0), expected);
        // The sent message stays listed until the next frame.
        EXPECT_EQ(handler().sendListSize(), 3u - i);
    }
    // This extra frame only removes the last sent message from the list; the server's bytes stay
    // the same.
    frame();
    EXPECT_EQ(handler().sendListSize(), 0u);
    EXPECT_EQ(server().received(0), expected);
}

TEST_F(NetEventHandlerTest, DropsAMessageWhoseKeyIsStillListed)
{
    connect();
    server().setEcho(false);
    // The queue call reports success even for a message the handler drops: "second" shares key 7
    // with the still-listed "first", yet the list stays at 2.
    EXPECT_TRUE(queue(1, "first", 7));
    EXPECT_TRUE(queue(1, "second", 7));
    EXPECT_TRUE(queue(1, "other key", 8));
    EXPECT_EQ(handler().sendListSize(), 2u);
    frame();  // "first" goes out and stays listed
    // After one frame, "first" has been written but is still listed, so "third" with key 7 is
    // dropped as well.
    EXPECT_TRUE(queue(1, "third", 7));
    EXPECT_EQ(handler().sendListSize(), 2u);
    frame();  // "first" leaves the list, "other key" goes out
    // "first" has now left the list, so key 7 is free again and "fourth" is kept. That gives the
    // expected server stream of first, other key, fourth.
    EXPECT_TRUE(queue(1, "fourth", 7));
    EXPECT_EQ(handler().sendListSize(), 2u);
    ASSERT_TRUE(pumpUntil([this] { return handler().sendListSize() == 0; }));
    const std::string expected = netPacket(1, "first") + netPacket(1, "other key") + netPacket(1, "fourth");
    ASSERT_TRUE(server().waitForReceived(0, expected.size(), kPatience));
    EXPECT_EQ(server().received(0), expected);
}

TEST_F(NetEventHandlerTest, RefusesMessagesShorterThanTheirHeader)
{
    // Both calls are refused with 0: three bytes cannot hold the 4-byte header, and null data
    // counts as no message. No connection is needed for this.
    EXPECT_EQ(handler().BlockSendData("abc", 3, 1), 0);
    EXPECT_EQ(handler().BlockSendData(nullptr, 8, 2), 0);
    EXPECT_EQ(handler().sendListSize(), 0u);
}

TEST_F(NetEventHandlerTest, LoginMessagesGoFirstAndTextsGoToTheCallback)
{
    // Static so that the capture-free callback lambda can reach it. It is cleared because a static
    // outlives a single run of the test.
    static std::vector<std::string> texts;
    texts.clear();
    handler().setTextCallback([](const char* text, int length, int arg) {
        texts.emplace_back(text, static_cast<size_t>(length));
        return 1;
    });
    connect();
    server().setEcho(false);
    const std::string normal = netPacket(1, "normal");
    const std::string login = netPacket(2, "login");
    handler().addSendMsg(eSNormalMsg, normal.data(), static_cast<unsigned short>(normal.size()), 1);
    // The login message is queued after the normal one, yet the server must see it first.
    handler().addSendMsg(eSLogin, login.data(), static_cast<unsigned short>(login.size()), 1);
    // This kind of message never reaches the server: its six bytes go to the text callback
    // instead, as the final check shows.
    handler().addSendMsg(eSShareWeiBo, "shared", 6, 6);
    ASSERT_TRUE(pumpUntil([this] { return handler().sendListSize() == 0; }));
    ASSERT_TRUE(server().waitForReceived(0, login.size() + normal.size(), kPatience));
    EXPECT_EQ(server().received(0), login + normal);
    EXPECT_EQ(texts, std::vector<std::string>{"shared"});
}

TEST_F(NetEventHandlerTest, ReportsTheSendListTurningBusyAndIdle)
{
    connect();
    EXPECT_TRUE(dispatch().notices.empty());
    queue(1, "a", 1);
    frame();
    // eMSLoading is reported on the first frame that finds the list holding a message.
    EXPECT_EQ(dispatch().notices, std::vector<sendMsgState>{eMSLoading});
    ASSERT_TRUE(pumpUntil([this] { return handler().sendListSize() == 0; }));
    // eMSUnLoading comes from the frame after the list has emptied.
    frame();
    EXPECT_EQ(dispatch().notices, (std::vector<sendMsgState>{eMSLoading, eMSUnLoading}));

    // Cleared while the server holds nothing of them: nothing more goes out.
    dispatch().canSend = false;
    queue(1, "b", 2);
    queue(1, "c", 3);
    // With checkCanSend returning 0, this frame reports the list as busy but writes nothing.
    frame();
    handler().clearSendMsg();
    dispatch().canSend = true;
    frame();
    frame();
    EXPECT_EQ(dispatch().notices, (std::vector<sendMsgState>{eMSLoading, eMSUnLoading, eMSLoading, eMSUnLoading}));
    // Shutting down and waiting for the close ensures nothing is still in flight when the server's
    // bytes are compared: only "a" ever went out.
    handler().Shutdown();
    ASSERT_TRUE(server().waitForPeerClosed(0, kPatience));
    EXPECT_EQ(server().received(0), netPacket(1, "a"));
}

TEST_F(NetEventHandlerTest, WithoutARequestNothingConnectsOrGoesOut)
{
    startServer();
    queue(1, "waiting", 1);
    for (int i = 0; i < 5; ++i)
    {
        // A message is queued, but without StartNetConnect no frame connects, sends or even
        // reports the list as busy.
        frame();
    }
    EXPECT_EQ(state(), eNET_STATE_NOT_CREATED);
    EXPECT_EQ(server().connectionCount(), 0u);
    EXPECT_TRUE(dispatch().notices.empty());
}

TEST_F(NetEventHandlerTest, CutsInboundPacketsAndClosesOnAFramingError)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<size_t> cuts;
        size_t packets;
        bool framingError;
    };
    // Overwrites the little-endian length field of an otherwise valid packet, so each
    // framing-error case differs from a good packet only in that length.
    auto withLength = [](uint16_t length) {
        std::string bytes = netPacket(5, "body");
        bytes[0] = static_cast<char>(length & 0xff);
        bytes[1] = static_cast<char>(length >> 8);
        return bytes;
    };
    // A 32764-byte body plus the 4-byte header makes 32768. That is the largest length accepted
    // here, while 32769 is a framing error.
    const std::string big = netPacket(6, std::string(32764, 'q'));
    const std::vector<Case> cases = {
        {"lone six-byte packet", netPacket(1, "ab"), {}, 1, false},
        {"two packets at once", netPacket(1, "ab") + netPacket(2, "cdef"), {}, 2, false},
        {"packet in three pieces", netPacket(3, "split up"), {1, 7}, 1, false},
        {"32768 bytes", big, {20000}, 1, false},
        {"length 0", withLength(0), {}, 0, true},
        {"length 3", withLength(3), {}, 0, true},
        {"length 32769", withLength(32769), {}, 0, true},
        {"length 65535", withLength(65535), {}, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case re-runs the fixture's setup for a fresh server, handler and dispatcher, and
        // runs its own teardown at the end of the loop.
        SetUp();
        connect();
        server().setEcho(false);
        // The cuts are byte offsets where the server splits its send, pausing 5 ms between pieces.
        // For example, {1, 7} sends the header in two pieces, the first being one byte.
        server().sendSplit(0, c.bytes, c.cuts, std::chrono::milliseconds(5));
        if (c.framingError)
        {
            // The client ends the connection, comes back and says so.
            ASSERT_TRUE(server().waitForPeerClosed(0, kPatience));
            ASSERT_TRUE(pumpUntil([this] { return !dispatch().notices.empty(); }));
            EXPECT_EQ(dispatch().notices, std::vector<sendMsgState>{eMSReconnect});
            // The notice comes once the client's side connects; the server may accept later.
            EXPECT_TRUE(server().waitForConnections(2, kPatience));
            EXPECT_EQ(server().connectionCount(), 2u);
            // No packet from a badly framed stream reaches the dispatcher, not even the bytes that
            // came before the error was seen.
            EXPECT_TRUE(dispatch().packets.empty());
        }
        else
        {
            ASSERT_TRUE(pumpUntil([&] { return dispatch().packets.size() == c.packets; }));
            // splitPackets keeps whole packets only, so this checks both the count and the order
            // of the dispatched packets.
            EXPECT_EQ(splitPackets(c.bytes), dispatch().packets);
        }
        TearDown();
    }
}

TEST_F(NetEventHandlerTest, DispatchesQueuedPacketsOnePerFrame)
{
    connect();
    server().setEcho(false);
    std::string burst;
    for (int i = 0; i < 10; ++i)
    {
        burst += netPacket(static_cast<uint16_t>(i), keyBody(i, 10));
    }
    server().send(0, burst);
    // Let all ten arrive before dispatching any.
    while (handler().queuedBytes() < burst.size())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (size_t i = 1; i <= 10; ++i)
    {
        // DispatcherPacket is called directly, not through a frame, so nothing is sent and only
        // dispatch is counted.
        handler().DispatcherPacket();
        EXPECT_EQ(dispatch().packets.size(), i);
    }
    EXPECT_EQ(dispatch().packets, splitPackets(burst));
    // An eleventh call on the empty queue dispatches nothing.
    handler().DispatcherPacket();
    EXPECT_EQ(dispatch().packets.size(), 10u);
}

TEST_F(NetEventHandlerTest, APacketCutShortByTheServerIsNeverDispatched)
{
    connect();
    server().setEcho(false);
    const std::string packet = netPacket(4, "never whole");
    // The 7 bytes are the 4-byte header plus 3 of the 11 body bytes, so the declared length of 15
    // is never reached before the close.
    server().send(0, packet.substr(0, 7));
    server().closeConnection(0);
    ASSERT_TRUE(pumpUntil([this] { return dispatch().notices == std::vector<sendMsgState>{eMSReconnect}; }));
    // The client's notice can come before the server has accepted it again.
    ASSERT_TRUE(server().waitForConnections(2, kPatience));
    server().send(1, netPacket(5, "next"));
    ASSERT_TRUE(pumpUntil([this] { return !dispatch().packets.empty(); }));
    // Only the new connection's packet arrives. The fragment is discarded, not joined to the next
    // connection's bytes.
    EXPECT_EQ(dispatch().packets, std::vector<std::string>{netPacket(5, "next")});
}

TEST_F(NetEventHandlerTest, RetriesWhileTheServerIsDownAndSendsOnceItIsUp)
{
    startServer();
    // Connects now fail, so every attempt the handler makes ends in failure until listening
    // resumes.
    server().stopListening();
    queue(1, "queued while down", 1);
    handler().StartNetConnect("127.0.0.1", server().port());

    // Each failed attempt takes the state back to 0, each frame sets 2 again.
    std::vector<int> seen;
    ASSERT_TRUE(pumpUntil([&] {
        // Records a state only when it differs from the last one seen, so the list shows
        // transitions rather than one entry per frame.
        if (seen.empty() || seen.back() != state())
        {
            seen.push_back(state());
        }
        return seen.size() >= 5;
    }));
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 0, 2, 0}));
    EXPECT_EQ(server().connectionCount(), 0u);

    ASSERT_TRUE(server().listenAgain());
    ASSERT_TRUE(pumpUntil([this] { return state() == eNET_STATE_CONNECTED; }));
    // Reaching eNET_STATE_CONNECTED is not enough: one more frame moves the state to
    // eNET_STATE_CONNECTED_RW.
    frame();
    EXPECT_EQ(state(), eNET_STATE_CONNECTED_RW);
    // The first connection of a handler is no reconnection.
    EXPECT_EQ(std::count(dispatch().notices.begin(), dispatch().notices.end(), eMSReconnect), 0);
    ASSERT_TRUE(server().waitForConnections(1, kPatience));
    ASSERT_TRUE(pumpUntil([this] { return handler().sendListSize() == 0; }));
    ASSERT_TRUE(server().waitForReceived(0, netPacket(1, "queued while down").size(), kPatience));
    EXPECT_EQ(server().received(0), netPacket(1, "queued while down"));
}

TEST_F(NetEventHandlerTest, ShutdownEndsABlockedReceiveThreadAndTheNextConnectionAnnouncesItself)
{
    connect();
    const auto before = std::chrono::steady_clock::now();
    handler().Shutdown();
    const auto took = std::chrono::steady_clock::now() - before;
    // The time Shutdown took is recorded as a test property only; no limit is asserted on it.
    RecordProperty("shutdown_microseconds",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    EXPECT_EQ(state(), eNET_STATE_CLOSED);
    EXPECT_TRUE(server().waitForPeerClosed(0, kPatience));

    // Still requested: the next frames connect again.
    ASSERT_TRUE(pumpUntil([this] { return state() == eNET_STATE_CONNECTED_RW; }));
    EXPECT_EQ(dispatch().notices, std::vector<sendMsgState>{eMSReconnect});
    queue(8, "after", 1);
    // The server echo, which this test leaves on, sends the message back. A single dispatched
    // packet therefore shows both directions work on the new connection.
    ASSERT_TRUE(pumpUntil([this] { return dispatch().packets.size() == 1; }));
    EXPECT_EQ(dispatch().packets[0], netPacket(8, "after"));
}

// Connects to the port on 127.0.0.1 still waiting for the peer's answer, as Linux lists them.
int pendingConnects(unsigned short port)
{
    const char* const kSynSent = "02";
    char remote[16];
    // Formats the peer column as the table writes it, with the port in four uppercase hex digits.
    // For example, port 8080 gives "0100007F:1F90".
    std::snprintf(remote, sizeof(remote), "0100007F:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // Skips the header row of the table.
    std::getline(table, line);
    int count = 0;
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string slot, local, peer, state;
        // Reads the first four whitespace-separated columns of a row: slot, local address, remote
        // address and state.
        fields >> slot >> local >> peer >> state;
        // Only the IPv4 table is read, so connects listed in /proc/net/tcp6 are not counted.
        count += peer == remote && state == kSynSent ? 1 : 0;
    }
    return count;
}

// A listener whose accept queue is full drops new connects: they stay pending.
class SilentListener
{
public:
    // Binds to a loopback port of 0, so the kernel picks a free port. getsockname reads that port
    // back, and a backlog of 0 keeps the accept queue as short as possible. Nothing ever calls
    // accept on this socket.
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address));
        ::listen(m_fd, 0);
        getsockname(m_fd, reinterpret_cast<struct sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        for (Talvok::Network::TCPSocket& filler : m_fillers)
        {
            filler.Connect("127.0.0.1", port);
        }
        // The first filler takes the queue's one place; the second stays pending behind it.
        Talvok::Network::TCPSocket& first = m_fillers[0];
        const auto deadline = std::chrono::steady_clock::now() + kNetPatience;
        // Polls in 10 ms steps until the first filler leaves the connecting state or kNetPatience
        // runs out.
        while (first.State() == Talvok::Network::kSocketConnecting && std::chrono::steady_clock::now() < deadline)
        {
            first.IsWritable(10);
        }
        EXPECT_EQ(first.State(), Talvok::Network::kSocketConnected);
    }
    ~SilentListener() { ::close(m_fd); }

    unsigned short port = 0;

private:
    int m_fd = -1;
    // Both fillers live as long as the listener, so the accept queue stays full and later connects
    // stay pending.
    Talvok::Network::TCPSocket m_fillers[2];
};

TEST_F(NetEventHandlerTest, StopConnectCancelsAPendingConnect)
{
    SilentListener silent;
    // With a ten-minute timeout, the attempt cannot end by timing out during the test; only
    // stopConnect can end it.
    handler().setConnectTimeout(std::chrono::milliseconds(600000));
    handler().StartNetConnect("127.0.0.1", silent.port);
    frame();
    // The handler's connect is pending beside the second filler's.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Two pending connects are expected: the second filler's and the handler's.
    while (pendingConnects(silent.port) < 2 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(pendingConnects(silent.port), 2);
    frame();
    EXPECT_EQ(state(), eNET_STATE_CONNECTING);
    EXPECT_TRUE(handler().IsConnectThreadRunning());
    handler().stopConnect();
    // Right after stopConnect returns, the connect thread has ended and the state is back to
    // eNET_STATE_NOT_CREATED, with no frame in between.
    EXPECT_FALSE(handler().IsConnectThreadRunning());
    EXPECT_EQ(state(), eNET_STATE_NOT_CREATED);
}

TEST_F(NetEventHandlerTest, TheConnectTimeOutEndsAnAttempt)
{
    SilentListener silent;
    handler().setConnectTimeout(std::chrono::milliseconds(100));
    handler().StartNetConnect("127.0.0.1", silent.port);
    frame();
    EXPECT_EQ(state(), eNET_STATE_CONNECTING);
    ASSERT_TRUE(pumpUntil([this] { return state() == eNET_STATE_NOT_CREATED; }));
    // Asked elsewhere, it connects.
    startServer();
    // The same handler connects to a listening server after the timeout, so a timed-out attempt
    // leaves it able to connect again.
    handler().StartNetConnect("127.0.0.1", server().port());
    ASSERT_TRUE(pumpUntil([this] { return state() == eNET_STATE_CONNECTED_RW; }));
}

// A server that stops reading behind a small window: frames keep coming back, every
// message arrives once and whole when it reads again, none partly repeated.
TEST_F(NetEventHandlerTest, AStalledServerNeverStallsTheFrameAndGetsEachMessageOnce)
{
    // A 4096-byte receive buffer on the server lets the client's writes back up quickly once
    // reading pauses.
    startServer(4096);
    connect();
    server().setEcho(false);
    server().pauseReading(0, true);
    std::string expected;
    for (int i = 0; i < 120; ++i)
    {
        // Each packet is 60004 bytes, which fits the unsigned short length that BlockSendData
        // takes. Key i keeps every message distinct, so none is dropped.
        const std::string packet = netPacket(static_cast<uint16_t>(i), keyBody(i, 60000));
        expected += packet;
        ASSERT_TRUE(handler().BlockSendData(packet.data(), static_cast<unsigned short>(packet.size()), i));
    }
    std::chrono::steady_clock::duration longest{};
    for (int i = 0; i < 300; ++i)
    {
        const auto before = std::chrono::steady_clock::now();
        frame();
        // The longest single frame is recorded as a test property only; what is asserted is that
        // frames return and the list still holds messages.
        longest = std::max(longest, std::chrono::steady_clock::now() - before);
    }
    RecordProperty("longest_frame_step_microseconds",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(longest).count()));
    EXPECT_GT(handler().sendListSize(), 0u);

    server().pauseReading(0, false);
    ASSERT_TRUE(pumpUntil([this] { return handler().sendListSize() == 0; }));
    ASSERT_TRUE(server().waitForReceived(0, expected.size(), kPatience));
    // Compared with EXPECT_TRUE, so a failure reports only the outcome rather than printing two
    // 7,200,480-byte strings.
    EXPECT_TRUE(server().received(0) == expected);
}

// A message cut off by a lost connection goes out whole on the next one.
TEST_F(NetEventHandlerTest, AMessageCutOffByALostConnectionStartsAgainWhole)
{
    startServer(4096);
    connect();
    server().setEcho(false);
    server().pauseReading(0, true);
    std::vector<std::string> packets;
    for (int i = 0; i < 120; ++i)
    {
        packets.push_back(netPacket(static_cast<uint16_t>(i), keyBody(i, 60000)));
        ASSERT_TRUE(handler().BlockSendData(packets.back().data(), static_cast<unsigned short>(packets.back().size()), i));
    }
    for (int i = 0; i < 300; ++i)
    {
        frame();
    }
    const size_t left = handler().sendListSize();
    // At least two messages are still listed. Besides one that may be half written on the lost
    // connection, at least one must go entirely on the next connection.
    ASSERT_GT(left, 1u);
    server().dropConnection(0);
    ASSERT_TRUE(pumpUntil([this] { return handler().sendListSize() == 0; }));
    handler().Shutdown();
    // Index 1 is the second connection, the one that carried the rest after the drop.
    ASSERT_TRUE(server().waitForPeerClosed(1, kPatience));

    // The new connection starts at a packet boundary and holds the rest in order.
    std::string all;
    for (const std::string& packet : packets)
    {
        all += packet;
    }
    const std::string received = server().received(1);
    // Every listed message except one that may have been under way must arrive whole. All packets
    // are 60004 bytes, so the floor is (left - 1) packets.
    ASSERT_GE(received.size(), (left - 1) * packets[0].size());
    // The second connection's bytes must be a suffix of the full stream: nothing repeated, and the
    // stream ends with the last message.
    EXPECT_TRUE(all.compare(all.size() - received.size(), received.size(), received) == 0);
    std::string joined;
    for (const std::string& packet : splitPackets(received))
    {
        joined += packet;
    }
    // splitPackets consumes every byte, so the suffix starts on a packet boundary; it does not
    // begin inside a message.
    EXPECT_EQ(joined.size(), received.size());
}

// A login message queued, or the list cleared, while a message is half written: the
// half-written one ends first, so the server's stream stays cut into whole packets.
TEST_F(NetEventHandlerTest, AHalfWrittenMessageEndsBeforeAnyOtherAndSurvivesAClear)
{
    startServer(4096);
    connect();
    server().setEcho(false);
    auto stallWithBigMessages = [this](int first) {
        server().pauseReading(0, true);
        for (int i = first; i < first + 120; ++i)
        {
            // Keys are i (0–119, then 1000–1119), so none of the messages is dropped as a
            // duplicate. Each packet is 60005 bytes.
            ASSERT_TRUE(queue(static_cast<uint16_t>(i), keyBody(i, 60001), static_cast<unsigned short>(i)));
        }
        for (int i = 0; i < 300; ++i)
        {
            frame();
        }
    };
    stallWithBigMessages(0);
    const std::string login = netPacket(999, "login");
    // The login message is queued while a big message is partly written, so it cannot jump in
    // before that message ends.
    handler().addSendMsg(eSLogin, login.data(), static_cast<unsigned short>(login.size()), 999);
    server().pauseReading(0, false);
    ASSERT_TRUE(pumpUntil([this] { return handler().sendListSize() == 0; }));

    stallWithBigMessages(1000);
    // Clearing the list while a message is half written must still let that message finish;
    // otherwise the stream would be left cut mid-packet.
    handler().clearSendMsg();
    server().pauseReading(0, false);
    ASSERT_TRUE(pumpUntil([this] { return handler().sendListSize() == 0; }));
    handler().Shutdown();
    ASSERT_TRUE(server().waitForPeerClosed(0, kPatience));

    const std::string received = server().received(0);
    const std::vector<std::string> packets = splitPackets(received);
    size_t whole = 0;
    for (const std::string& packet : packets)
    {
        whole += packet.size();
    }
    // If the whole received stream splits into whole packets, no message was broken off or
    // interleaved with another.
    EXPECT_EQ(whole, received.size());
    // The login message appears exactly once in the whole stream.
    EXPECT_EQ(std::count(packets.begin(), packets.end(), login), 1);
}

TEST_F(NetEventHandlerTest, StopsReadingAtTheQueueCapAndDropsNothing)
{
    connect();
    server().setEcho(false);
    std::string stream;
    const int count = 300;
    for (int i = 0; i < count; ++i)
    {
        // 300 packets of 32768 bytes make 9,830,400 bytes in all, far more than the queue is
        // expected to hold without dispatching.
        stream += netPacket(static_cast<uint16_t>(i), keyBody(i, 32764));
    }
    server().send(0, stream);
    // Without dispatching, the queue fills to the cap and no further: the receive thread
    // waits for room once it has queued what its last read held.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!handler().receiveHeldAtCap() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(handler().receiveHeldAtCap());
    // The queue may pass the cap by at most one read's worth of bytes, taken in before the receive
    // thread checked for room.
    EXPECT_LE(handler().queuedBytes(), MessageQueue<msg_raw>::kByteCap + kSpitBufSize);

    ASSERT_TRUE(pumpUntil([&] { return dispatch().packets.size() == static_cast<size_t>(count); }));
    // After the cap is released, every packet arrives in order, so holding at the cap dropped
    // nothing.
    EXPECT_TRUE(dispatch().packets == splitPackets(stream));
}

// Four-byte packets cost far more than their bytes: a record, a heap block and a queue slot
// each. The cap counts that, so a flood of them stops at about the cap's worth of memory,
// and the pool grows a bounded chunk at a time.
TEST_F(NetEventHandlerTest, AFloodOfTinyPacketsStopsAtTheCapCountingWhatEachCosts)
{
    connect();
    server().setEcho(false);
    const size_t count = 400000;
    std::string stream;
    stream.reserve(count * 4);
    for (size_t i = 0; i < count; ++i)
    {
        // An empty body gives a 4-byte packet, so the stream is 1,600,000 bytes in all.
        stream += netPacket(static_cast<uint16_t>(i), "");
    }
    server().send(0, stream);
    // Without dispatching, the receive thread reads until the cap holds it, or until it has
    // queued the whole stream.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The loop also ends if the whole stream was queued, and the EXPECT_TRUE that follows then
    // fails. The cap must be what stops reading.
    while (!handler().receiveHeldAtCap() && handler().queuedBytes() < stream.size() &&
           std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(handler().receiveHeldAtCap());
    // At most the cap's worth of packets, and what one read of the buffer cut beyond it.
    const size_t capPackets = MessageQueue<msg_raw>::kByteCap / MessageQueue<msg_raw>::kPacketOverhead;
    EXPECT_GT(handler().queuedPackets(), 0u);
    EXPECT_LE(handler().queuedPackets(), capPackets + kSpitBufSize / 4);
    // The record pool never grows by more than kMaxBlocksPerChunk blocks at once.
    EXPECT_LE(handler().largestPoolChunk(), CFixMemPool<msg_raw>::kMaxBlocksPerChunk);

    // Nothing was lost on the way: they come one a frame, in order.
    for (int i = 0; i < 1000; ++i)
    {
        frame();
    }
    ASSERT_EQ(dispatch().packets.size(), 1000u);
    // Exactly one packet is dispatched per frame, and the 1000th is id 999, so the first thousand
    // came through in order.
    EXPECT_EQ(dispatch().packets.back(), netPacket(999, ""));
}

// 1000 messages with distinct keys while the server ends connections at random points:
// each arrives whole exactly once.
TEST_F(NetEventHandlerTest, SoakEveryMessageArrivesOnceWhileConnectionsEnd)
{
    connect();
    // A fixed seed makes the message sizes and connection lifetimes repeat from run to run.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> size(0, 3000);
    std::uniform_int_distribution<int> lifetime(5, 60);
    const int count = 1000;
    for (int i = 0; i < count; ++i)
    {
        // Body sizes from 0 to 3000 bytes. keyBody keeps the "key:" prefix even when the size is
        // smaller.
        const std::string packet = netPacket(static_cast<uint16_t>(i), keyBody(i, static_cast<size_t>(size(random))));
        ASSERT_TRUE(handler().BlockSendData(packet.data(), static_cast<unsigned short>(packet.size()), i));
    }
    size_t current = 0;
    int framesLeft = lifetime(random);
    ASSERT_TRUE(pumpUntil([&] {
        // Counts only frames where the connection can read and write. When the count reaches zero,
        // the newest connection, which is the live one, is closed.
        if (state() == eNET_STATE_CONNECTED_RW && --framesLeft == 0)
        {
            current = server().connectionCount() - 1;
            server().closeConnection(current);
            framesLeft = lifetime(random);
        }
        return handler().sendListSize() == 0;
    }));
    handler().Shutdown();
    std::multiset<std::string> keys;
    for (size_t conn = 0; conn < server().connectionCount(); ++conn)
    {
        ASSERT_TRUE(server().waitForPeerClosed(conn, kPatience));
        for (const std::string& packet : splitPackets(server().received(conn)))
        {
            // The key is the text between the 4-byte header and the first colon of the body.
            keys.insert(packet.substr(4, packet.find(':', 4) - 4));
        }
    }
    // More than five connections show that the server ended several of them while messages were
    // still going out.
    EXPECT_GT(server().connectionCount(), 5u);
    EXPECT_EQ(keys.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // Both a lost message and a duplicated one would change this count from 1.
        EXPECT_EQ(keys.count(std::to_string(i)), 1u) << i;
    }
}

}
}
