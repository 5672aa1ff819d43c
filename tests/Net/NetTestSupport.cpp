/*
 * Provides the helpers the network tests share. netPacket and splitPackets build and cut packets
 * framed as a two-byte little-endian total length, a two-byte little-endian id, then the body.
 * netFrame runs one client frame, and pumpFramesUntil repeats frames until a condition holds or
 * kNetPatience passes. RecordingDispatch keeps every packet and notice it is handed. NetPumpTest
 * owns one server, handler and dispatcher per test; its SetUp must run before any other member,
 * since they all dereference what it creates.
 */
#include "NetTestSupport.h"

#include <thread>

#include "msg_raw.h"

namespace lantern_test {


// The length counts the header. For example, netPacket(1, "ab") is 06 00 01 00 'a' 'b'.
std::string netPacket(uint16_t id, const std::string& body)
{
    const size_t length = body.size() + 4;
    std::string packet;
    packet.push_back(static_cast<char>(length & 0xff));
    packet.push_back(static_cast<char>((length >> 8) & 0xff));
    packet.push_back(static_cast<char>(id & 0xff));
    packet.push_back(static_cast<char>(id >> 8));
    return packet + body;
}

std::vector<std::string> splitPackets(const std::string& stream)
{
    std::vector<std::string> packets;
    size_t at = 0;
    while (stream.size() - at >= 4)
    {
        const size_t length = static_cast<uint8_t>(stream[at]) | (static_cast<uint8_t>(stream[at + 1]) << 8);
        // Parsing stops at a length below 4 or a packet that runs past the end, so everything from
        // that point on is dropped.
        if (length < 4 || stream.size() - at < length)
        {
            break;
        }
        packets.push_back(stream.substr(at, length));
        at += length;
    }
    return packets;
}

void netFrame(NetEventHandler& handler, float dt)
{
    // Inbound packets are dispatched first, then listed messages are sent, then the busy or idle
    // state of the list is reported.
    handler.DispatcherPacket();
    handler.DealSendMsg(dt);
    handler.CheckLoadState();
}

bool pumpFramesUntil(NetEventHandler& handler, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kNetPatience;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        netFrame(handler);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

int RecordingDispatch::OnMessage(msg_raw* msg)
{
    packets.emplace_back(reinterpret_cast<const char*>(msg->data), msg->length);
    return 1;
}

int RecordingDispatch::OnSendMessage(sendMsgState state)
{
    notices.push_back(state);
    return 1;
}

void NetPumpTest::SetUp()
{
    // The dispatcher is released before the handler it was built on.
    m_dispatch.reset();
    m_handler.reset();
    m_started = false;
    m_server.reset(new GameTestServer());
    m_handler.reset(new NetEventHandler());
    m_handler->setRetryInterval(std::chrono::milliseconds(50));
    m_dispatch.reset(new RecordingDispatch(m_handler.get()));
}

void NetPumpTest::TearDown()
{
    if (m_handler)
    {
        m_handler->Shutdown();
    }
    m_dispatch.reset();
    m_handler.reset();
    if (m_server)
    {
        m_server->stop();
    }
}

void NetPumpTest::startServer(int receiveBuffer)
{
    if (m_started)
    {
        return;
    }
    m_server->setReceiveBuffer(receiveBuffer);
    ASSERT_TRUE(m_server->start());
    m_started = true;
}

void NetPumpTest::connect()
{
    startServer();
    const size_t accepted = m_server->connectionCount();
    m_handler->StartNetConnect("127.0.0.1", m_server->port());
    ASSERT_TRUE(pumpUntil([this] { return state() == eNET_STATE_CONNECTED_RW; }));
    ASSERT_TRUE(m_server->waitForConnections(accepted + 1, kPatience));
}

bool NetPumpTest::queue(uint16_t id, const std::string& body, unsigned short key)
{
    const std::string packet = netPacket(id, body);
    return m_handler->BlockSendData(packet.data(), static_cast<unsigned short>(packet.size()), key) == 1;
}

}
