#ifndef TALVOK_NETEVENTHANDLER_H
#define TALVOK_NETEVENTHANDLER_H

// The game-server connection: a receive thread cuts the stream into packets for the main
// thread, the main thread sends one listed message per frame and moves the connection
// through its states, and a connect thread restores a lost connection. Only the main
// thread moves the state; the other threads report through flags it reads each frame.

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "CFixMemPool.h"
#include "MessageQueue.h"
#include "NetTypes.h"
#include "SendMsgItem.h"
#include "SendMsgThread.h"
#include "SpitBuf.h"
#include "TCPSocket.h"
#include "ThreadSvc.h"
#include "msg_raw.h"

class MessageDispatch;

class NetEventHandler : public ThreadSvc, public SendMsgThread
{
public:
    typedef int (*TextCallback)(const char* text, int length, int arg);

    static const std::chrono::milliseconds kDefaultRetryInterval;
    static const std::chrono::milliseconds kDefaultConnectTimeout;

    // The process's handler, created on the first call.
    static NetEventHandler* Instance();
    // Whether handler is the process's handler and already gone (at process exit).
    static bool IsDestroyedInstance(const NetEventHandler* handler);

    // Native code and tests may own further handlers; the game uses Instance.
    NetEventHandler();
    ~NetEventHandler() override;

    // Ends any connection, empties the receive buffer and starts from a new socket.
    void Init();
    void SetMessageDispatch(MessageDispatch* dispatcher) { m_dispatcher = dispatcher; }
    void RemoveMessageDispatch(MessageDispatch* dispatcher);

    // The receive thread's body and one pass of it.
    int OnRun() override;
    virtual int HandleInput();
    // The connect thread's body: attempts until connected or cancelled.
    int OnConnectRun() override;

    // Main thread, each frame in this order.
    int DispatcherPacket();
    int DealSendMsg(float dt);
    void CheckLoadState();

    void StartNetConnect(const char* host, unsigned int port);
    // Withdraws the request and cancels a pending connect.
    void stopConnect();
    // Ends the connection and its threads; the next connection announces itself with
    // eMSReconnect. Listed messages stay.
    void Shutdown();
    // Discards the listed messages, except one the server already has a part of.
    void clearSendMsg();
    // Lists a copy of a script's packet as an ordinary message; 0 when refused.
    int BlockSendData(const char* data, unsigned short len, unsigned short key);
    int addSendMsg(sendMsgType type, const char* data, unsigned short len, int key);

    // Connect thread: one attempt, bounded by the connect time-out.
    bool Connect(const char* host, unsigned short port);

    void setTextCallback(TextCallback callback) { m_textCallback = callback; }
    int getState() const { return m_state.load(); }
    size_t sendListSize() const { return m_sendList.size(); }
    size_t queuedBytes() { return m_received.queuedBytes(); }
    size_t queuedCost() { return m_received.queuedCost(); }
    size_t queuedPackets() { return m_received.queuedPackets(); }
    // Whether the receive thread is held at the received queue's cap.
    bool receiveHeldAtCap() { return m_received.producerWaiting(); }
    size_t largestPoolChunk() { return m_pool.largestChunk(); }
    // Between failed attempts, and for one attempt; native settings (tests shorten them).
    void setRetryInterval(std::chrono::milliseconds interval) { m_retryMs = interval.count(); }
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_timeoutMs = timeout.count(); }

private:
    void sendStep(float dt);
    SendMsgItem* nextToSend();
    // Main thread: takes in what the connect and receive threads reported.
    void collectThreadReports();
    // Main thread: stops the receive thread, joins it and closes the socket.
    void teardownConnection();
    // Receive thread: the stream ended or broke; the main thread tears it down.
    void reportLoss();
    void freePacket(msg_raw* msg);

    MessageDispatch* m_dispatcher = nullptr;
    std::unique_ptr<Talvok::Network::TCPSocket> m_socket;
    SpitBuf m_buffer;
    CFixMemPool<msg_raw> m_pool;
    MessageQueue<msg_raw> m_received;
    std::list<std::unique_ptr<SendMsgItem>> m_sendList;
    std::atomic<bool> m_recvStop{false};
    TextCallback m_textCallback = nullptr;
    bool m_connectRequested = false;
    bool m_disconnected = false;
    bool m_loading = false;
    bool m_loadingReported = false;

    std::mutex m_addressMutex;
    std::string m_host;
    int m_port = 0;

    std::atomic<int> m_state{eNET_STATE_NOT_CREATED};
    // Reports: written by the connect or receive thread, taken in by the main thread.
    std::atomic<bool> m_connectSucceeded{false};
    std::atomic<unsigned> m_failedAttempts{0};
    unsigned m_failedSeen = 0;
    std::atomic<bool> m_connectionLost{false};

    std::atomic<long long> m_retryMs;
    std::atomic<long long> m_timeoutMs;
};

#endif
