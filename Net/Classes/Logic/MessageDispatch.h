#ifndef TALVOK_MESSAGEDISPATCH_H
#define TALVOK_MESSAGEDISPATCH_H

// What the network handler tells its owner: a packet arrived, the send list changed or
// the connection came back, and whether a key may be sent now. Installs itself on the
// handler it is built for.

#include "MsgUsnForLua.h"
#include "NetTypes.h"

struct msg_raw;
class NetEventHandler;

class MessageDispatch
{
public:
    explicit MessageDispatch(NetEventHandler* handler = nullptr);
    // Uninstalls itself from its handler.
    virtual ~MessageDispatch();
    MessageDispatch(const MessageDispatch&) = delete;
    MessageDispatch& operator=(const MessageDispatch&) = delete;

    virtual int OnMessage(msg_raw* msg) { return 1; }
    virtual int OnSendMessage(sendMsgState state) { return 1; }
    virtual int checkCanSend(int key) { return 1; }

    MsgUsnForLua* GetMsgUsn() { return &m_reader; }
    NetEventHandler* GetNetHandler() const { return m_handler; }

protected:
    MsgUsnForLua m_reader;
    NetEventHandler* m_handler;
};

#endif
