// Packets and reconnections reaching Lua through the dispatcher's two handler slots.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "LuaEngineFixture.h"
#include "NetDispatcher.h"
#include "NetTestSupport.h"
#include "support/ScopedScriptEngine.h"

extern "C" {
#include "lauxlib.h"
}

namespace lantern_test {
namespace {

// One patience value, shared with the other net tests, bounds every wait here.
const std::chrono::milliseconds kPatience = kNetPatience;

// The Lua C function below has no other path to the dispatcher, so SetUp stores it here and
// TearDown clears it.
NetDispatcher* s_dispatcher = nullptr;

// Lua: the int after the header of the packet being dispatched, via the reader.
int readBodyInt(lua_State* L)
{
    MsgUsnForLua* reader = s_dispatcher->GetMsgUsn();
    unsigned short length = 0;
    unsigned short id = 0;
    int value = -1;
    // This reads the packet header (length, then id) and the int that follows. If the read fails,
    // value stays -1.
    reader->ParseUnsignedShort(length)->ParseUnsignedShort(id)->ParseInt(value);
    // Two values are pushed so that Lua receives them as value, then length.
    lua_pushinteger(L, value);
    lua_pushinteger(L, length);
    return 2;
}

class NetDispatcherTest : public LuaEngineTest
{
protected:
    void SetUp() override
    {
        LuaEngineTest::SetUp();
        ASSERT_TRUE(m_server.start());
        m_handler.reset(new NetEventHandler());
        m_dispatcher.reset(new NetDispatcher(m_handler.get()));
        // The pointer is set before Lua can call readBodyInt.
        s_dispatcher = m_dispatcher.get();
        lua_register(L(), "readBodyInt", readBodyInt);
        // onMessage records "id=value/length" for each packet and onReconnect records "reconnect".
        // joined returns the records comma-separated so that whole sequences can be compared.
        ASSERT_EQ(runLua(L(), "events = {}\n"
                              "function onMessage(id) local value, length = readBodyInt()"
                              " events[#events + 1] = id .. '=' .. value .. '/' .. length end\n"
                              "function onReconnect() events[#events + 1] = 'reconnect' end\n"
                              "function joined() return table.concat(events, ',') end"),
                  "");
    }

    void TearDown() override
    {
        // The handler is shut down first, and the dispatcher built on it is destroyed before the
        // handler itself.
        m_handler->Shutdown();
        m_dispatcher.reset();
        s_dispatcher = nullptr;
        m_handler.reset();
        m_server.stop();
        LuaEngineTest::TearDown();
    }

    void frame() { netFrame(*m_handler); }
    bool pumpUntil(const std::function<bool()>& done) { return pumpFramesUntil(*m_handler, done); }

    void connect()
    {
        m_handler->StartNetConnect("127.0.0.1", m_server.port());
        ASSERT_TRUE(pumpUntil([this] { return m_handler->getState() == eNET_STATE_CONNECTED_RW; }));
        ASSERT_TRUE(m_server.waitForConnections(1, kPatience));
    }

    // Waits until the handler holds the bytes, then dispatches until it holds none.
    void deliver(size_t conn, const std::string& bytes)
    {
        m_server.send(conn, bytes);
        // This first waits until the handler has queued every byte sent, so the dispatch frames
        // see the whole batch.
        while (m_handler->queuedBytes() < bytes.size())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (m_handler->queuedBytes() > 0)
        {
            frame();
        }
    }

    std::string events()
    {
        // The joined events are returned through a Lua global because runLua reports only an error
        // string.
        EXPECT_EQ(runLua(L(), "result = joined()"), "");
        return global("result");
    }

    static std::string intPacket(uint16_t id, int value)
    {
        // An int packet is exactly 8 bytes: a length short, an id, and the int. CalcLen overwrites
        // the length with 8.
        MsgSnForLua writer(8);
        writer.ParseShort(0)->ParseUnsignedShort(id)->ParseInt(value);
        writer.CalcLen();
        return std::string(writer.GetBuf(), 8);
    }

    GameTestServer m_server;
    std::unique_ptr<NetEventHandler> m_handler;
    std::unique_ptr<NetDispatcher> m_dispatcher;
};

TEST_F(NetDispatcherTest, GivesTheHandlerTheIdWhileTheReaderPointsAtThePacket)
{
    m_dispatcher->RegisterScriptHandler(refGlobalFunction(L(), "onMessage"), DISPATCH_FUNC_INDEX);
    connect();
    m_server.setEcho(false);
    deliver(0, intPacket(0x1234, 77) + intPacket(2, -5));
    // 0x1234 is 4660. Each handler call saw its own packet's id and int and a length of 8, so the
    // reader is repositioned for each packet.
    EXPECT_EQ(events(), "4660=77/8,2=-5/8");
    // An empty Lua stack shows the dispatch left nothing pushed.
    EXPECT_EQ(top(), 0);

    // After the dispatch the reader holds nothing: reads fail as on an exhausted packet.
    EXPECT_EQ(m_dispatcher->GetMsgUsn()->GetBufLen(), 0u);
    int value = 11;
    m_dispatcher->GetMsgUsn()->ParseInt(value);
    EXPECT_EQ(value, 11);
}

TEST_F(NetDispatcherTest, RegisteringASlotAgainReleasesTheFirstHandler)
{
    const int first = refGlobalFunction(L(), "onReconnect");
    const int second = refGlobalFunction(L(), "onMessage");
    m_dispatcher->RegisterScriptHandler(first, DISPATCH_FUNC_INDEX);
    m_dispatcher->RegisterScriptHandler(second, DISPATCH_FUNC_INDEX);
    // Once the slot is re-registered, the first reference no longer resolves to a function.
    EXPECT_FALSE(stack()->pushFunctionByHandler(first));
    EXPECT_EQ(m_dispatcher->GetScriptHandler(DISPATCH_FUNC_INDEX), second);

    const int stray = refGlobalFunction(L(), "onReconnect");
    // Indices outside the slot range are ignored, so the reconnect slot stays 0.
    m_dispatcher->RegisterScriptHandler(stray, NET_SCRIPT_FUNC_MAX);
    m_dispatcher->RegisterScriptHandler(stray, -1);
    EXPECT_EQ(m_dispatcher->GetScriptHandler(RECONNECT_FUNC_INDEX), 0);

    m_dispatcher->UnregisterScriptHandler(DISPATCH_FUNC_INDEX);
    EXPECT_FALSE(stack()->pushFunctionByHandler(second));
    EXPECT_EQ(top(), 0);
}

TEST_F(NetDispatcherTest, WithoutAHandlerPacketsAreDroppedOnePerFrame)
{
    connect();
    m_server.setEcho(false);
    // With no handler registered, both packets are consumed without reaching Lua. Only the packet
    // sent after registration is recorded.
    deliver(0, intPacket(1, 1) + intPacket(2, 2));
    EXPECT_EQ(events(), "");
    m_dispatcher->RegisterScriptHandler(refGlobalFunction(L(), "onMessage"), DISPATCH_FUNC_INDEX);
    deliver(0, intPacket(4, 4));
    EXPECT_EQ(events(), "4=4/8");
}

// Without the Lua engine installed (none, or another engine) a packet reaches no script.
TEST(NetDispatcherWithoutLua, DropsPackets)
{
    lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
    GameTestServer server;
    ASSERT_TRUE(server.start());
    server.setEcho(false);
    NetEventHandler handler;
    NetDispatcher dispatcher(&handler);
    // The reference 5 does not come from Lua, because with no Lua engine nothing should ever look
    // it up.
    dispatcher.RegisterScriptHandler(5, DISPATCH_FUNC_INDEX);
    handler.StartNetConnect("127.0.0.1", server.port());
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // This pumps dispatch and sending at a 1/30-second frame until the handler is connected and
    // its queue is empty, or until the shared deadline passes.
    auto pumpUntilEmpty = [&] {
        while ((handler.queuedBytes() > 0 || handler.getState() != eNET_STATE_CONNECTED_RW) &&
               std::chrono::steady_clock::now() < deadline)
        {
            handler.DispatcherPacket();
            handler.DealSendMsg(1.0f / 30);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    pumpUntilEmpty();
    ASSERT_TRUE(server.waitForConnections(1, kPatience));
    // This is a header-only packet: length 4 and id 1, in the same layout as intPacket.
    server.send(0, std::string("\x04\0\x01\0", 4));
    while (handler.queuedBytes() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pumpUntilEmpty();
    EXPECT_EQ(handler.queuedBytes(), 0u);
    {
        // Another engine is installed for this scope, and it must not receive the packet either.
        ScopedScriptEngine other;
        server.send(0, std::string("\x04\0\x02\0", 4));
        while (handler.queuedBytes() == 0 && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pumpUntilEmpty();
        EXPECT_EQ(handler.queuedBytes(), 0u);
        EXPECT_TRUE(other.calls().empty());
        dispatcher.UnregisterScriptHandler(DISPATCH_FUNC_INDEX);
    }
    handler.Shutdown();
}

TEST_F(NetDispatcherTest, TheReconnectHandlerRunsOnceBeforeThePacketsOfTheNewConnection)
{
    m_dispatcher->RegisterScriptHandler(refGlobalFunction(L(), "onMessage"), DISPATCH_FUNC_INDEX);
    m_dispatcher->RegisterScriptHandler(refGlobalFunction(L(), "onReconnect"), RECONNECT_FUNC_INDEX);
    connect();
    m_server.setEcho(false);
    m_server.send(0, intPacket(9, 1));
    ASSERT_TRUE(pumpUntil([this] { return events() == "9=1/8"; }));

    m_server.dropConnection(0);
    // A second connection at the server shows that the handler reconnected on its own.
    ASSERT_TRUE(pumpUntil([this] { return m_server.connectionCount() == 2; }));
    // The new connection's first packet may be in before the frame that reaches state 4.
    m_server.send(1, intPacket(10, 2));
    ASSERT_TRUE(pumpUntil([this] { return events() == "9=1/8,reconnect,10=2/8"; }));
    // Extra frames check that the reconnect handler does not run a second time.
    for (int i = 0; i < 5; ++i)
    {
        frame();
    }
    EXPECT_EQ(events(), "9=1/8,reconnect,10=2/8");
}

TEST_F(NetDispatcherTest, QueuesAScriptMessageWithItsLengthPatchedAndRefusesAHeaderless)
{
    connect();
    m_server.setEcho(false);
    MsgSnForLua writer(64);
    writer.ParseShort(0)->ParseUnsignedShort(7)->ParseString("hi");
    // A return of 1 means the message was queued.
    EXPECT_EQ(m_dispatcher->BlockSendData(writer, 3, eSMsgNone), 1);
    MsgSnForLua tooShort(64);
    tooShort.ParseShort(0);
    // A message holding only the length short has no id, so it is refused with 0 and nothing is
    // sent.
    EXPECT_EQ(m_dispatcher->BlockSendData(tooShort, 4, eSNormalMsg), 0);
    ASSERT_TRUE(pumpUntil([this] { return m_handler->sendListSize() == 0; }));
    ASSERT_TRUE(m_server.waitForReceived(0, 10, kPatience));
    // The length short is patched to 10: 2 + 2 for the header, a 4-byte count, and "hi".
    EXPECT_EQ(m_server.received(0), std::string("\x0a\0\x07\0\x02\0\0\0hi", 10));
}

}
}
