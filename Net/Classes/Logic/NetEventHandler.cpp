/*
 * Moves game-server traffic between three threads. The receive thread reads into m_buffer, copies
 * each complete packet into a pooled msg_raw, and queues it in m_received. The main thread then
 * pops one packet per DispatcherPacket and frees it after dispatch. On the send side, addSendMsg
 * lists copies of outgoing messages. Each DealSendMsg advances the state through NOT_CREATED or
 * CLOSED, then CONNECTING, CONNECTED and CONNECTED_RW, and writes at most one message per frame.
 * The other threads report only through atomics: m_connectSucceeded, m_failedAttempts and
 * m_connectionLost. collectThreadReports reads these.
 */
#include "NetEventHandler.h"

#include <algorithm>
#include <cstring>

#include "MessageDispatch.h"
#include "SocketErrors.h"
#include "platform/CCCommon.h"

using lantern::CCLog;
using Talvok::Network::TCPSocket;

const std::chrono::milliseconds NetEventHandler::kDefaultRetryInterval(1000);
const std::chrono::milliseconds NetEventHandler::kDefaultConnectTimeout(10000);

namespace {

// A pending connect is checked this often for its end, its time-out and a cancel.
const int kConnectPollMs = 10;

// Records the Instance object so IsDestroyedInstance can still recognise its address after static
// destruction.
std::atomic<const NetEventHandler*> s_instance{nullptr};
std::atomic<bool> s_instanceDestroyed{false};

}

NetEventHandler* NetEventHandler::Instance()
{
    static NetEventHandler instance;
    s_instance = &instance;
    return &instance;
}

bool NetEventHandler::IsDestroyedInstance(const NetEventHandler* handler)
{
    // Both checks are needed. Only the destructor of the object stored here sets the flag, and a
    // handler owned elsewhere never matches.
    return s_instanceDestroyed.load() && handler == s_instance.load();
}

NetEventHandler::NetEventHandler()
    : m_retryMs(kDefaultRetryInterval.count()),
      m_timeoutMs(kDefaultConnectTimeout.count())
{
    // Init creates m_socket. Teardown and the threads dereference it without checking, so it must
    // exist from construction on.
    Init();
}

NetEventHandler::~NetEventHandler()
{
    StopConnectThread();
    teardownConnection();
    // Packets still queued at destruction have their data and pool blocks returned.
    m_received.Clear([this](msg_raw* msg) { freePacket(msg); });
    if (this == s_instance.load())
    {
        s_instanceDestroyed = true;
    }
}

void NetEventHandler::Init()
{
    // The connect thread uses m_socket, so it is stopped before the socket is replaced.
    StopConnectThread();
    if (m_socket)
    {
        teardownConnection();
    }
    m_buffer.Reset();
    m_socket.reset(new TCPSocket());
}

void NetEventHandler::RemoveMessageDispatch(MessageDispatch* dispatcher)
{
    if (m_dispatcher == dispatcher)
    {
        m_dispatcher = nullptr;
    }
}

void NetEventHandler::freePacket(msg_raw* msg)
{
    // The data comes from new[] in HandleInput. It is nulled before the block goes back to the
    // pool.
    delete[] msg->data;
    msg->data = nullptr;
    m_pool.FreeBlock(msg);
}

// ---- receive thread ------------------------------------------------------------------

int NetEventHandler::OnRun()
{
    while (!m_recvStop)
    {
        HandleInput();
    }
    return 0;
}

void NetEventHandler::reportLoss()
{
    // The stop flag ends OnRun after this pass. m_connectionLost asks the main thread to tear the
    // connection down, and it only does so in CONNECTED_RW.
    m_recvStop = true;
    m_socket->StopStream();
    m_connectionLost = true;
}

int NetEventHandler::HandleInput()
{
    if (!m_socket || m_socket->descriptor() < 0)
    {
        reportLoss();
        return 0;
    }
    if (!m_received.WaitForRoom(m_recvStop))
    {
        return 0;
    }
    // count goes in as the free room and comes back as the number of bytes read.
    unsigned int count = m_buffer.freeSize();
    const int rc = m_socket->Read(reinterpret_cast<char*>(m_buffer.freeSpace()), &count);
    if (rc == Talvok::kSocketWouldBlock)
    {
        return 1;
    }
    // A successful read of zero bytes is the peer closing the stream, and it is handled as a loss.
    if (rc != Talvok::kSocketOk || count == 0)
    {
        reportLoss();
        return 0;
    }
    m_buffer.end += count;
    // Each complete packet is copied into its own buffer, so it outlives later reads into
    // m_buffer.
    const int found = m_buffer.CutPackets([this](const uint8_t* bytes, uint32_t length) {
        msg_raw* msg = m_pool.AllocBlock();
        msg->length = length;
        msg->data = new uint8_t[length];
        memcpy(msg->data, bytes, length);
        m_received.AddMsg(msg);
    });
    if (found < 0)
    {
        CCLog("net: framing error, packet length %u; connection closed", m_buffer.packetLen);
        reportLoss();
        return 0;
    }
    return 1;
}

// ---- main thread ---------------------------------------------------------------------

int NetEventHandler::DispatcherPacket()
{
    // One packet per call. An empty queue returns 1 and does nothing.
    msg_raw* msg = m_received.PopMsg();
    if (!msg)
    {
        return 1;
    }
    if (m_dispatcher)
    {
        m_dispatcher->OnMessage(msg);
    }
    // The packet is freed whether or not a dispatcher took it, so a dispatcher must not keep the
    // pointer past OnMessage.
    freePacket(msg);
    return 1;
}

void NetEventHandler::StartNetConnect(const char* host, unsigned int port)
{
    {
        // The connect thread copies host and port under this mutex at each attempt, so a new
        // address takes effect at the next retry.
        std::lock_guard<std::mutex> lock(m_addressMutex);
        m_host = host ? host : "";
        m_port = static_cast<int>(port);
    }
    // Nothing connects here. The next DealSendMsg starts the attempt.
    m_connectRequested = true;
}

void NetEventHandler::stopConnect()
{
    m_connectRequested = false;
    // The state is corrected only when a connect thread was actually cancelled during CONNECTING.
    // Otherwise the current state stands.
    if (!StopConnectThread() || m_state != eNET_STATE_CONNECTING)
    {
        return;
    }
    // The cancelled thread may have connected just before it saw the cancel.
    m_state = m_connectSucceeded.exchange(false) ? eNET_STATE_CONNECTED
              : m_disconnected                   ? eNET_STATE_CLOSED
                                                 : eNET_STATE_NOT_CREATED;
}

void NetEventHandler::Shutdown()
{
    // The connect thread is stopped first, so it cannot report a success after the teardown clears
    // the flag.
    StopConnectThread();
    m_connectSucceeded = false;
    teardownConnection();
    m_disconnected = true;
    m_state = eNET_STATE_CLOSED;
}

void NetEventHandler::teardownConnection()
{
    // The order matters. shutdown wakes a recv blocked on the socket and Wake frees a wait for
    // queue room; the thread is joined, and only then is the descriptor closed. This way the
    // receive thread never reads a closed descriptor.
    m_recvStop = true;
    m_socket->StopStream();
    m_received.Wake();
    JoinThreads();
    m_socket->Close();
    // This teardown handles the reported loss, so the report is cleared.
    m_connectionLost = false;
    // A new connection gets every message from its first byte.
    for (auto& item : m_sendList)
    {
        // Sent items keep their timers. Only unsent ones, including a partly written one, restart
        // from byte 0.
        if (!item->sent)
        {
            item->written = 0;
        }
    }
}

void NetEventHandler::clearSendMsg()
{
    // A message the server has a part of must end whole, or the stream loses its framing.
    m_sendList.remove_if([](const std::unique_ptr<SendMsgItem>& item) {
        // Keeps only unsent, partly written items. For example, a 100-byte item with 40 written
        // stays, while a sent item or one with 0 written is removed.
        return item->sent || item->written == 0;
    });
}

int NetEventHandler::BlockSendData(const char* data, unsigned short len, unsigned short key)
{
    return addSendMsg(eSNormalMsg, data, len, key);
}

int NetEventHandler::addSendMsg(sendMsgType type, const char* data, unsigned short len, int key)
{
    std::unique_ptr<SendMsgItem> item(new SendMsgItem());
    item->type = type;
    item->length = len;
    if (type == eSShareWeiBo)
    {
        // A negative length is refused, and so is a positive length without data. A zero length
        // with null data lists an empty text.
        if (key < 0 || (!data && key > 0))
        {
            CCLog("net: refused a text of %d bytes", key);
            return 0;
        }
        item->data.assign(data, data + key);
        item->data.push_back('\0');
        // Every text gets key -1, so the duplicate check below drops a second text while one is
        // still listed, and still returns 1.
        item->key = -1;
    }
    else
    {
        if (len < kPacketHeaderSize || !data)
        {
            CCLog("net: refused a message of %u bytes (a packet holds 4 to 65535)", len);
            return 0;
        }
        item->data.assign(data, data + len);
        item->key = key;
    }
    // A message with the same type and key as a listed one is not added again but is reported as
    // accepted.
    for (const auto& listed : m_sendList)
    {
        if (listed->type == item->type && listed->key == item->key)
        {
            return 1;
        }
    }
    // Login messages go to the front, so they are sent before listed ordinary messages, unless a
    // partly written message must finish first.
    if (type == eSLogin || type == eSReLogin)
    {
        m_sendList.push_front(std::move(item));
    }
    else
    {
        m_sendList.push_back(std::move(item));
    }
    return 1;
}

int NetEventHandler::DealSendMsg(float dt)
{
    // With no connect request nothing connects or sends. Reports are still taken in, for example
    // failures after stopConnect.
    if (!m_connectRequested)
    {
        m_loading = false;
        collectThreadReports();
        return 1;
    }
    if (!m_sendList.empty())
    {
        m_loading = true;
    }
    switch (m_state.load())
    {
    case eNET_STATE_NOT_CREATED:
    case eNET_STATE_CLOSED:
        // The state moves to CONNECTING at once. While the connect thread still retries, a later
        // StartConnectThread returns immediately.
        m_state = eNET_STATE_CONNECTING;
        // A thread that connected between frames is taken in below, not started again.
        if (!m_connectSucceeded)
        {
            StartConnectThread();
        }
        break;
    case eNET_STATE_CONNECTED:
        // The stop flag and buffer are reset before the receive thread starts. Otherwise it would
        // exit at once or cut stale bytes.
        m_recvStop = false;
        m_buffer.Reset();
        StartThread(1, 0);
        m_state = eNET_STATE_CONNECTED_RW;
        // m_disconnected is set only after a loss or Shutdown, so the first connection is not
        // announced and each reconnection is announced once.
        if (m_disconnected)
        {
            m_disconnected = false;
            if (m_dispatcher)
            {
                m_dispatcher->OnSendMessage(eMSReconnect);
            }
        }
        break;
    case eNET_STATE_CONNECTED_RW:
        sendStep(dt);
        break;
    default:
        break;
    }
    collectThreadReports();
    return 1;
}

void NetEventHandler::collectThreadReports()
{
    // A success takes precedence over failures reported in the same frame. StopConnectThread joins
    // the thread that is finishing, and the early return skips the failure and loss checks this
    // frame.
    if (m_connectSucceeded.exchange(false))
    {
        StopConnectThread();
        m_state = eNET_STATE_CONNECTED;
        return;
    }
    const unsigned failed = m_failedAttempts.load();
    // Comparing with the last seen count handles each batch of failures once. The != test still
    // works if the counter wraps.
    if (failed != m_failedSeen)
    {
        m_failedSeen = failed;
        if (m_state == eNET_STATE_CONNECTING)
        {
            // Returning to NOT_CREATED or CLOSED makes the next DealSendMsg enter CONNECTING
            // again.
            m_state = m_disconnected ? eNET_STATE_CLOSED : eNET_STATE_NOT_CREATED;
        }
    }
    if (m_state == eNET_STATE_CONNECTED_RW && m_connectionLost)
    {
        teardownConnection();
        m_disconnected = true;
        m_state = eNET_STATE_CLOSED;
    }
}

SendMsgItem* NetEventHandler::nextToSend()
{
    SendMsgItem* first = nullptr;
    for (auto& item : m_sendList)
    {
        if (item->sent)
        {
            continue;
        }
        // A message begun on this connection ends before any other starts.
        if (item->written > 0)
        {
            return item.get();
        }
        if (!first)
        {
            first = item.get();
        }
    }
    return first;
}

void NetEventHandler::sendStep(float dt)
{
    if (m_sendList.empty())
    {
        m_loading = false;
        return;
    }
    m_loading = true;
    // Sent items count their timers down and at most one is erased per frame. The break is needed
    // because erase invalidates it. With the default timer of 0 and dt 0.016, the timer reaches
    // -0.016 and the item is erased.
    for (auto it = m_sendList.begin(); it != m_sendList.end(); ++it)
    {
        SendMsgItem& item = **it;
        if (!item.sent)
        {
            continue;
        }
        item.timer -= dt;
        if (item.timer <= 0)
        {
            m_sendList.erase(it);
            break;
        }
    }
    if (m_sendList.empty())
    {
        m_loading = false;
        return;
    }
    SendMsgItem* item = nextToSend();
    if (!item)
    {
        return;
    }
    // Counts every try, including those that checkCanSend holds back.
    item->attempts += 1;
    if (item->type == eSShareWeiBo)
    {
        // Texts go to the callback, not the socket. They count as sent when there is no callback
        // or it returns 1; otherwise they are tried again next frame.
        if (!m_textCallback || m_textCallback(item->data.data(), item->length, -1) == 1)
        {
            item->sent = true;
        }
        return;
    }
    if (m_dispatcher && m_dispatcher->checkCanSend(item->key) != 1)
    {
        return;
    }
    // Never waits: a stalled server must not stall the frame.
    const int written = m_socket->Send(item->data.data() + item->written, item->length - item->written, 0);
    // A would-block, an error or zero bytes leaves the item as it was. A broken connection is
    // detected by the receive thread.
    if (written <= 0)
    {
        return;
    }
    // For a 100-byte item, a first Send of 60 bytes leaves 40, which the next frame sends from
    // offset 60.
    item->written += static_cast<uint32_t>(written);
    item->sent = item->written == item->length;
}

void NetEventHandler::CheckLoadState()
{
    // Only changes are reported, so the dispatcher sees each loading and unloading once.
    if (m_loading == m_loadingReported)
    {
        return;
    }
    m_loadingReported = m_loading;
    if (m_dispatcher)
    {
        m_dispatcher->OnSendMessage(m_loading ? eMSLoading : eMSUnLoading);
    }
}

// ---- connect thread ------------------------------------------------------------------

bool NetEventHandler::Connect(const char* host, unsigned short port)
{
    m_socket->Close();
    CCLog("ip --> %s  port--> %d", host, port);
    // The host lookup counts against the attempt's time-out, and a cancel never waits for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs.load());
    // Connect can return while still connecting. The loop below waits for the outcome.
    m_socket->Connect(host, port, deadline, [this] { return connectCancelled(); });
    CCLog("net state:%d", m_socket->State());
    while (m_socket->State() == Talvok::Network::kSocketConnecting && !connectCancelled())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            break;
        }
        // Each wait lasts at most kConnectPollMs, so a cancel is seen within about 10 ms. With
        // 3000 ms left, it waits 10.
        m_socket->IsWritable(static_cast<int>(std::min<long long>(left.count(), kConnectPollMs)));
    }
    // If the deadline passes, the state is still connecting and the attempt counts as failed.
    return m_socket->State() == Talvok::Network::kSocketConnected;
}

int NetEventHandler::OnConnectRun()
{
    for (;;)
    {
        std::string host;
        unsigned short port;
        {
            std::lock_guard<std::mutex> lock(m_addressMutex);
            host = m_host;
            port = static_cast<unsigned short>(m_port);
        }
        if (Connect(host.c_str(), port))
        {
            // The main thread takes in this report and joins the thread.
            m_connectSucceeded = true;
            break;
        }
        m_socket->Close();
        if (connectCancelled())
        {
            break;
        }
        // Cancelled attempts are not counted as failures.
        ++m_failedAttempts;
        if (!sleepUnlessCancelled(std::chrono::milliseconds(m_retryMs.load())))
        {
            break;
        }
    }
    // Clearing the running flag lets a later StartConnectThread start a new thread.
    connectThreadDone();
    return 0;
}
