#ifndef TALVOK_NETDISPATCHER_H
#define TALVOK_NETDISPATCHER_H

// The game's dispatcher: hands each packet's id to the scripts' dispatch handler while
// the reader points at the packet, calls their reconnect handler when a lost connection
// is back, and queues the scripts' encoded messages.

#include "MessageDispatch.h"
#include "MsgSnForLua.h"
#include "Singleton.h"

enum
{
    DISPATCH_FUNC_INDEX = 0,
    RECONNECT_FUNC_INDEX = 1,
    NET_SCRIPT_FUNC_MAX = 2,
};

class NetDispatcher : public Singleton<NetDispatcher>, public MessageDispatch
{
public:
    explicit NetDispatcher(NetEventHandler* handler = nullptr);
    ~NetDispatcher() override;

    void RegisterScriptHandler(int handler, int index);
    void UnregisterScriptHandler(int index);

    int OnMessage(msg_raw* msg) override;
    int OnSendMessage(sendMsgState state) override;
    void NotifyDispatchMessage(int id);

    // Patches the writer's length and lists a copy of its packet; 0 when refused (a
    // packet that does not hold its own header). The type is not used.
    int BlockSendData(MsgSnForLua& msg, unsigned short key, sendMsgType type);

    int GetScriptHandler(int index) const;

private:
    int m_handlers[NET_SCRIPT_FUNC_MAX] = {0, 0};
};

#endif
