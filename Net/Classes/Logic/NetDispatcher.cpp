/*
 * Exposes each received packet to Lua scripts and checks script-built messages before they are
 * listed for sending. During OnMessage the reader points at the packet while the dispatch handler
 * runs with the packet id, and afterwards it is emptied. A reconnect notice calls the reconnect
 * handler. Handlers sit in a two-slot table where 0 means none is registered, and the destructor
 * releases both slots.
 */
#include "NetDispatcher.h"

#include "CCLuaEngine.h"
#include "NetEventHandler.h"
#include "platform/CCCommon.h"
#include "script_support/CCScriptEngineManager.h"
#include "msg_raw.h"

using lantern::CCLuaEngine;
using lantern::CCScriptEngineManager;

namespace {

// The installed engine when it is the Lua one; without it scripts see nothing.
CCLuaEngine* luaEngine()
{
    return dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
}

bool isSlot(int index)
{
    // Casting to unsigned turns a negative index into a huge value (-1 becomes 4294967295), so one
    // comparison rejects both negative indexes and indexes of 2 or more.
    return static_cast<unsigned>(index) < NET_SCRIPT_FUNC_MAX;
}

}

NetDispatcher::NetDispatcher(NetEventHandler* handler)
    : MessageDispatch(handler)
{
}

NetDispatcher::~NetDispatcher()
{
    UnregisterScriptHandler(DISPATCH_FUNC_INDEX);
    UnregisterScriptHandler(RECONNECT_FUNC_INDEX);
}

void NetDispatcher::RegisterScriptHandler(int handler, int index)
{
    if (!isSlot(index))
    {
        return;
    }
    // Releasing the old handler first means the engine drops its reference before the slot is
    // overwritten, so registering the same slot twice does not keep the first function alive.
    UnregisterScriptHandler(index);
    m_handlers[index] = handler;
}

void NetDispatcher::UnregisterScriptHandler(int index)
{
    if (!isSlot(index) || m_handlers[index] == 0)
    {
        return;
    }
    const int handler = m_handlers[index];
    // The slot is cleared even when no engine is installed, so GetScriptHandler reports 0
    // afterwards in either case.
    m_handlers[index] = 0;
    if (lantern::CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
    {
        engine->removeScriptHandler(handler);
    }
}

int NetDispatcher::GetScriptHandler(int index) const
{
    return isSlot(index) ? m_handlers[index] : 0;
}

int NetDispatcher::OnMessage(msg_raw* msg)
{
    m_reader.SetBuf(reinterpret_cast<const char*>(msg->data), msg->length);
    // The id is the little-endian 16-bit value in header bytes 2 and 3. For example, bytes 0x34
    // and 0x12 give 0x1234.
    NotifyDispatchMessage(msg->data[2] | (msg->data[3] << 8));
    // The packet is freed after this returns: later reads fail as on an exhausted packet.
    m_reader.SetBuf(nullptr, 0);
    return 1;
}

void NetDispatcher::NotifyDispatchMessage(int id)
{
    CCLuaEngine* engine = luaEngine();
    const int handler = m_handlers[DISPATCH_FUNC_INDEX];
    if (!engine || handler == 0)
    {
        return;
    }
    lantern::CCLuaStack* stack = engine->getScriptStack();
    stack->pushInt(id);
    // One argument, the id, is passed. clean then drops whatever the call left on the stack.
    stack->executeFunctionByHandler(handler, 1);
    stack->clean();
}

int NetDispatcher::OnSendMessage(sendMsgState state)
{
    CCLuaEngine* engine = luaEngine();
    const int handler = m_handlers[RECONNECT_FUNC_INDEX];
    // Only eMSReconnect reaches the scripts. Loading and unloading notices return 1 without a
    // call.
    if (state != eMSReconnect || !engine || handler == 0)
    {
        return 1;
    }
    lantern::CCLuaStack* stack = engine->getScriptStack();
    stack->executeFunctionByHandler(handler, 0);
    stack->clean();
    return 1;
}

int NetDispatcher::BlockSendData(MsgSnForLua& msg, unsigned short key, sendMsgType type)
{
    const int length = msg.CalcLen();
    if (length < static_cast<int>(kPacketHeaderSize) || length > static_cast<int>(MsgSnForLua::kMaxCapacity))
    {
        lantern::CCLog("net: refused a message of %d bytes (a packet holds 4 to 65535)", length);
        return 0;
    }
    return m_handler->BlockSendData(msg.GetBuf(), static_cast<unsigned short>(length), key);
}
