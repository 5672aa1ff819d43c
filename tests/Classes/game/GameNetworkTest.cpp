/*
 * Runs the game manager against a local GameTestServer and checks the network pump as Lua sees it.
 * SetUp starts the server and installs a Lua log table, a RequestLogin stub and a script handler
 * that records each dispatched packet. It then connects and runs frames until the client is
 * read-write and the server has accepted the connection. packet builds the bytes that the
 * handler's log and the server's received data are compared with, and framesUntil runs update
 * frames until a condition holds or kPatience runs out.
 */
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "GameTestFixture.h"
#include "GameTestServer.h"
#include "MsgSnForLua.h"
#include "NetEventHandler.h"

using namespace lantern_test;

namespace {

// A hang guard only: every wait ends as soon as its condition holds.
constexpr std::chrono::seconds kPatience{20};
constexpr float kFrame = 1.0f / 30;

// Lays a message out as the writer does: a leading unsigned short written as 0, then the message
// id, then the string. The tests expect the handler to read that first short back as the whole
// length, e.g. 10 for "hi" (2 + 2 + 6) and 13 for "there". The copy takes exactly CalcLen bytes of
// the buffer.
std::string packet(unsigned short id, const std::string& text)
{
    MsgSnForLua writer(256);
    writer.ParseUnsignedShort(0)->ParseUnsignedShort(id)->ParseString(text);
    const int length = writer.CalcLen();
    return std::string(writer.GetBuf(), static_cast<size_t>(length));
}

class GameNetwork : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(m_server.start());
        // The handler logs the dispatcher's id, the length, message id and text read from the
        // message reader, and the reader's buffer length, so one string checks both routing and
        // framing.
        ASSERT_EQ(run("log = {}"
                      " function RequestLogin(id) log[#log + 1] = 'login ' .. id end"
                      " GameManager:getNetDispatcher():RegisterScriptHandler(function(id)"
                      "  local reader = GameManager:getMsgUsn()"
                      "  local _, length = reader:ParseUnsignedShort(0)"
                      "  local _, messageId = reader:ParseUnsignedShort(0)"
                      "  local _, text = reader:ParseString('')"
                      "  log[#log + 1] = 'packet ' .. id .. ' ' .. messageId .. ' ' .. text"
                      "  .. ' ' .. length .. '/' .. reader:GetBufLen() end, DISPATCH_FUNC_INDEX)"),
                  "");
        manager().setServerData("127.0.0.1", m_server.port());
        manager().connectServer();
        // Both sides are awaited, because the client state advances only through update frames
        // while the server counts accepted connections on its own.
        ASSERT_TRUE(framesUntil([] { return NetEventHandler::Instance()->getState() == eNET_STATE_CONNECTED_RW; }));
        ASSERT_TRUE(m_server.waitForConnections(1, kPatience));
    }

    void TearDown() override
    {
        GameTest::TearDown();
        m_server.stop();
    }

    // Checks done before each frame, so a condition that already holds costs no update; returns
    // false only after the deadline, leaving the caller's ASSERT to report the hang.
    bool framesUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                return false;
            }
            manager().update(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::string logged() { return eval("table.concat(log, ';')"); }

    GameTestServer m_server;
};

TEST_F(GameNetwork, OneUpdateDispatchesOnePacketBeforeTheQueuedCalls)
{
    const std::string first = packet(7, "hi");
    const std::string second = packet(8, "there");
    m_server.send(0, first + second);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Waits without running frames until both packets sit in the client's queue; on timeout it
    // falls through, and the log checks below fail.
    while (NetEventHandler::Instance()->queuedBytes() < first.size() + second.size() &&
           std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Queued after the bytes arrived, so the first update shows the order: one packet, then the
    // queued login call, with the second packet left for the next update.
    manager().requestLogin("r", "", "");

    manager().update(kFrame);
    EXPECT_EQ(logged(), "packet 7 7 hi 10/10;login r");

    manager().update(kFrame);
    EXPECT_EQ(logged(), "packet 7 7 hi 10/10;login r;packet 8 8 there 13/13");
}

TEST_F(GameNetwork, AScriptMessageGoesOutAndComesBack)
{
    m_server.setEcho(true);
    // ParseString returns the writer itself along with the text, which lets the calls chain.
    ASSERT_EQ(run("local writer = MsgSnForLua(64)"
                  " writer:ParseUnsignedShort(0):ParseUnsignedShort(9)"
                  " local same, text = writer:ParseString('ping')"
                  " assert(same == writer and text == 'ping')"
                  " GameManager:sendMsg(writer, 65537, 0)"),
              "");
    ASSERT_TRUE(framesUntil([this] { return eval("#log") == "1"; }));
    EXPECT_EQ(logged(), "packet 9 9 ping 12/12");
    // The server saw the same bytes as the C++-built packet, so the Lua writer and MsgSnForLua lay
    // messages out alike.
    EXPECT_EQ(m_server.received(0), packet(9, "ping"));
}

TEST_F(GameNetwork, DisconnectingStopsThePumpAndSendsNothing)
{
    manager().disConnect();
    EXPECT_FALSE(manager().isConnected());
    MsgSnForLua writer(16);
    writer.ParseUnsignedShort(0)->ParseUnsignedShort(3);
    manager().sendMsg(writer, 1, eSNormalMsg);
    for (int frame = 0; frame < 5; ++frame)
    {
        manager().update(kFrame);
    }
    EXPECT_EQ(m_server.received(0), "");
    // After the disconnect, neither the send nor five frames reach the server, and the previous
    // message time keeps its value of -1.
    EXPECT_EQ(manager().getPrevMsgTime(), -1);
}

}
