#ifndef TALVOK_MESSAGEQUEUE_H
#define TALVOK_MESSAGEQUEUE_H

// Hands packets from the receive thread to the main thread: the producer appends under the
// lock, the consumer takes from its own deque and swaps sides when that runs dry. What the
// queued packets hold is capped: at the cap the producer waits instead of reading more, so
// a slow consumer slows the sender through TCP and nothing is dropped. Each packet counts
// its bytes and what it costs beside them, so a flood of tiny packets stops at the cap too.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

template <class T>
class MessageQueue
{
public:
    static constexpr size_t kByteCap = 8u << 20;
    // What a queued packet holds beyond its bytes: its pool record, its heap block's header
    // and rounding (32 bytes at least) and its deque slot.
    static constexpr size_t kPacketOverhead = 64;

    virtual ~MessageQueue() = default;

    void AddMsg(T* msg)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queues[m_swapCount & 1].push_back(msg);
        m_bytes += msg->length;
        m_packets += 1;
    }

    // The next packet, or null. Main thread only.
    T* PopMsg()
    {
        std::deque<T*>& consumer = GetConQueue();
        if (consumer.empty())
        {
            return nullptr;
        }
        T* msg = consumer.front();
        consumer.pop_front();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bytes -= msg->length;
            m_packets -= 1;
        }
        m_room.notify_all();
        return msg;
    }

    // Frees every queued packet with release (consumer side first). Only while no
    // producer runs.
    template <class Release>
    void Clear(Release release)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int side : {(~m_swapCount) & 1, m_swapCount & 1})
        {
            for (T* msg : m_queues[side])
            {
                release(msg);
            }
            m_queues[side].clear();
        }
        m_bytes = 0;
        m_packets = 0;
    }

    // Producer: waits while the cap is reached; false once stop is set.
    bool WaitForRoom(const std::atomic<bool>& stop)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_producerWaiting = true;
        m_room.wait(lock, [&] { return stop.load() || costLocked() < kByteCap; });
        m_producerWaiting = false;
        return !stop.load();
    }

    // Wakes a waiting producer so that it sees its stop flag.
    void Wake()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
        }
        m_room.notify_all();
    }

    // The packets' own bytes.
    size_t queuedBytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

    // What the cap counts: the bytes and each packet's overhead.
    size_t queuedCost()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return costLocked();
    }

    size_t queuedPackets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_packets;
    }

    // Whether the producer is held at the cap (or about to look at it).
    bool producerWaiting()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_producerWaiting && costLocked() >= kByteCap;
    }

private:
    size_t costLocked() const { return m_bytes + m_packets * kPacketOverhead; }

    std::deque<T*>& GetConQueue()
    {
        std::deque<T*>& consumer = m_queues[(~m_swapCount) & 1];
        if (!consumer.empty())
        {
            return consumer;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queues[m_swapCount++ & 1];
    }

    std::mutex m_mutex;
    std::condition_variable m_room;
    std::deque<T*> m_queues[2];
    unsigned m_swapCount = 0;
    size_t m_bytes = 0;
    size_t m_packets = 0;
    bool m_producerWaiting = false;
};

#endif
