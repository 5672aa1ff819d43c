#ifndef LANTERN_TEST_NETTESTSUPPORT_H
#define LANTERN_TEST_NETTESTSUPPORT_H

// A network handler with a recording dispatcher, pumped frame by frame the way the game
// manager does, against a GameTestServer on 127.0.0.1.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameTestServer.h"
#include "MessageDispatch.h"
#include "NetEventHandler.h"

namespace lantern_test {

// A framed packet: total length, id, body.
std::string netPacket(uint16_t id, const std::string& body);
// The packets in a byte stream, whole ones only.
std::vector<std::string> splitPackets(const std::string& stream);

// A hang guard only: every wait ends as soon as its condition holds.
constexpr std::chrono::milliseconds kNetPatience{20000};
constexpr float kNetFrameTime = 1.0f / 30;

// One frame of the network client, as the game manager runs it.
void netFrame(NetEventHandler& handler, float dt = kNetFrameTime);
// Frames back to back until done holds; false when it never did.
bool pumpFramesUntil(NetEventHandler& handler, const std::function<bool()>& done);

class RecordingDispatch : public MessageDispatch
{
public:
    explicit RecordingDispatch(NetEventHandler* handler) : MessageDispatch(handler) {}

    int OnMessage(msg_raw* msg) override;
    int OnSendMessage(sendMsgState state) override;
    int checkCanSend(int key) override { return canSend ? 1 : 0; }

    std::vector<std::string> packets;
    std::vector<sendMsgState> notices;
    bool canSend = true;
};

class NetPumpTest : public ::testing::Test
{
protected:
    static constexpr std::chrono::milliseconds kPatience = kNetPatience;

    void SetUp() override;
    void TearDown() override;

    // Starts the server (with an optional receive buffer) unless already started.
    void startServer(int receiveBuffer = 0);
    void frame(float dt = kNetFrameTime) { netFrame(*m_handler, dt); }
    bool pumpUntil(const std::function<bool()>& done) { return pumpFramesUntil(*m_handler, done); }
    // Requests the connection and pumps until it sends and receives.
    void connect();
    bool queue(uint16_t id, const std::string& body, unsigned short key);
    int state() { return m_handler->getState(); }

    GameTestServer& server() { return *m_server; }
    NetEventHandler& handler() { return *m_handler; }
    RecordingDispatch& dispatch() { return *m_dispatch; }

private:
    std::unique_ptr<GameTestServer> m_server;
    std::unique_ptr<NetEventHandler> m_handler;
    std::unique_ptr<RecordingDispatch> m_dispatch;
    bool m_started = false;
};

}

#endif
