// The game-network client against the in-process game test server on 127.0.0.1, beside a
// raw socket doing the same work with no client around it.
//
// - Round trips: one 64-byte message queued, frames run back to back until its echo is
//   dispatched (one send and one dispatch per frame at most); the raw reference writes the
//   packet and reads the echo on a blocking socket.
// - Latency the queues add at 30 frames a second, with 1, 10 or 100 messages queued at once:
//   queued -> on the wire (the frame step that writes it) and arrival -> dispatch (the
//   server writes a burst; the frame that hands each packet to the dispatcher). Median and
//   95th percentile in milliseconds. The raw reference is a send call and a blocking read.
// - A stalled server (reading paused behind a 4 KiB window) with 120 messages of 60 KiB
//   queued: the longest and the median frame step, and Shutdown with the receive thread
//   blocked in its read.
// - A flood of 4-byte packets (16 MiB of them, four million) while frames run back to back:
//   the longest and the median frame step, what the queue holds once it stops at its cap
//   (packets, and the process's resident growth), beside the same frames with no flood.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchClocks.h"
#include "GameTestServer.h"
#include "MessageDispatch.h"
#include "NetEventHandler.h"
#include "msg_raw.h"

using lantern_bench::percentile;
using lantern_bench::threadCpuSeconds;

namespace {

typedef std::chrono::steady_clock Clock;

const float kFrameTime = 1.0f / 30;
const std::chrono::microseconds kFrameInterval(33333);

std::string packet(uint16_t id, size_t size)
{
    std::string bytes(size, 'p');
    bytes[0] = static_cast<char>(size & 0xff);
    bytes[1] = static_cast<char>(size >> 8);
    bytes[2] = static_cast<char>(id & 0xff);
    bytes[3] = static_cast<char>(id >> 8);
    return bytes;
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Stamps each packet's dispatch and each key's write.
class StampingDispatch : public MessageDispatch
{
public:
    explicit StampingDispatch(NetEventHandler* handler) : MessageDispatch(handler) {}

    int OnMessage(msg_raw* msg) override
    {
        dispatched[msg->data[2] | (msg->data[3] << 8)] = Clock::now();
        return 1;
    }
    int checkCanSend(int key) override
    {
        written[key] = Clock::now();
        return 1;
    }

    std::map<int, Clock::time_point> dispatched;
    std::map<int, Clock::time_point> written;
};

struct Session
{
    GameTestServer server;
    NetEventHandler handler;
    StampingDispatch dispatch{&handler};

    explicit Session(int receiveBuffer = 0)
    {
        server.setReceiveBuffer(receiveBuffer);
        server.start();
        handler.StartNetConnect("127.0.0.1", server.port());
        while (handler.getState() != eNET_STATE_CONNECTED_RW)
        {
            frame();
        }
        server.waitForConnections(1, std::chrono::seconds(10));
    }
    ~Session() { handler.Shutdown(); }

    void frame()
    {
        handler.DispatcherPacket();
        handler.DealSendMsg(kFrameTime);
        handler.CheckLoadState();
    }
};

void BM_NetRoundTrip(benchmark::State& state)
{
    Session session;
    uint16_t key = 0;
    for (auto _ : state)
    {
        const std::string bytes = packet(key, 64);
        session.handler.BlockSendData(bytes.data(), static_cast<unsigned short>(bytes.size()), key);
        while (session.dispatch.dispatched.count(key) == 0)
        {
            session.frame();
        }
        session.dispatch.dispatched.clear();
        ++key;
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NetRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

int rawConnect(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address));
    return fd;
}

bool readAll(int fd, char* buffer, size_t size)
{
    size_t got = 0;
    while (got < size)
    {
        const ssize_t n = ::recv(fd, buffer + got, size - got, 0);
        if (n <= 0)
        {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

void BM_RawSocketRoundTrip(benchmark::State& state)
{
    GameTestServer server;
    server.start();
    const int fd = rawConnect(server.port());
    const std::string bytes = packet(1, 64);
    char echo[64];
    for (auto _ : state)
    {
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (!readAll(fd, echo, sizeof(echo)))
        {
            state.SkipWithError("raw echo failed");
            break;
        }
    }
    ::close(fd);
    state.counters["round_trips_per_s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawSocketRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Frames at 30 a second until done holds.
template <class Done>
void runAt30fps(Session& session, Done done)
{
    auto next = Clock::now();
    while (!done())
    {
        std::this_thread::sleep_until(next);
        next += kFrameInterval;
        session.frame();
    }
}

void BM_NetQueueLatency30fps(benchmark::State& state)
{
    const int queued = static_cast<int>(state.range(0));
    const int rounds = std::max(1, 60 / queued);
    std::vector<double> toWire;
    std::vector<double> toDispatch;
    for (auto _ : state)
    {
        Session session;
        session.server.setEcho(false);
        int key = 0;
        for (int round = 0; round < rounds; ++round)
        {
            // Outbound: all queued at once between two frames.
            std::map<int, Clock::time_point> queuedAt;
            for (int i = 0; i < queued; ++i, ++key)
            {
                const std::string bytes = packet(static_cast<uint16_t>(key), 64);
                queuedAt[key] = Clock::now();
                session.handler.BlockSendData(bytes.data(), static_cast<unsigned short>(bytes.size()),
                                              static_cast<unsigned short>(key));
            }
            runAt30fps(session, [&] { return session.handler.sendListSize() == 0; });
            for (const auto& entry : queuedAt)
            {
                toWire.push_back(milliseconds(session.dispatch.written[entry.first] - entry.second));
            }
            // Inbound: a burst from the server.
            std::string burst;
            for (int i = 0; i < queued; ++i)
            {
                burst += packet(static_cast<uint16_t>(i), 64);
            }
            session.dispatch.dispatched.clear();
            session.server.send(0, burst);
            const auto sentAt = Clock::now();
            runAt30fps(session, [&] { return static_cast<int>(session.dispatch.dispatched.size()) == queued; });
            for (const auto& entry : session.dispatch.dispatched)
            {
                toDispatch.push_back(milliseconds(entry.second - sentAt));
            }
        }
    }
    state.counters["queued_to_wire_median_ms"] = percentile(toWire, 0.5);
    state.counters["queued_to_wire_p95_ms"] = percentile(toWire, 0.95);
    state.counters["arrival_to_dispatch_median_ms"] = percentile(toDispatch, 0.5);
    state.counters["arrival_to_dispatch_p95_ms"] = percentile(toDispatch, 0.95);
}
BENCHMARK(BM_NetQueueLatency30fps)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The raw reference: a send call, and a blocking read that returns as the bytes arrive.
void BM_RawSocketLatency(benchmark::State& state)
{
    GameTestServer server;
    server.start();
    const int fd = rawConnect(server.port());
    server.waitForConnections(1, std::chrono::seconds(10));
    server.setEcho(false);
    std::vector<double> toWire;
    std::vector<double> toRead;
    const std::string bytes = packet(1, 64);
    char buffer[64];
    for (auto _ : state)
    {
        const auto before = Clock::now();
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        toWire.push_back(milliseconds(Clock::now() - before));
        server.send(0, bytes);
        const auto sentAt = Clock::now();
        readAll(fd, buffer, sizeof(buffer));
        toRead.push_back(milliseconds(Clock::now() - sentAt));
    }
    ::close(fd);
    state.counters["queued_to_wire_median_ms"] = percentile(toWire, 0.5);
    state.counters["queued_to_wire_p95_ms"] = percentile(toWire, 0.95);
    state.counters["arrival_to_dispatch_median_ms"] = percentile(toRead, 0.5);
    state.counters["arrival_to_dispatch_p95_ms"] = percentile(toRead, 0.95);
}
BENCHMARK(BM_RawSocketLatency)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_NetStalledServer(benchmark::State& state)
{
    std::vector<double> steps;
    std::vector<double> stepsCpu;
    std::vector<double> shutdowns;
    for (auto _ : state)
    {
        Session session(4096);
        session.server.setEcho(false);
        session.server.pauseReading(0, true);
        for (int i = 0; i < 120; ++i)
        {
            const std::string bytes = packet(static_cast<uint16_t>(i), 60000);
            session.handler.BlockSendData(bytes.data(), static_cast<unsigned short>(bytes.size()),
                                          static_cast<unsigned short>(i));
        }
        for (int i = 0; i < 300; ++i)
        {
            const auto before = Clock::now();
            const double cpuBefore = threadCpuSeconds();
            session.frame();
            stepsCpu.push_back((threadCpuSeconds() - cpuBefore) * 1000.0);
            steps.push_back(milliseconds(Clock::now() - before));
        }
        const auto before = Clock::now();
        session.handler.Shutdown();
        shutdowns.push_back(milliseconds(Clock::now() - before));
    }
    state.counters["frame_step_median_ms"] = percentile(steps, 0.5);
    state.counters["frame_step_max_ms"] = percentile(steps, 1.0);
    // The step's own work, which other processes' scheduling does not stretch.
    state.counters["frame_step_cpu_max_ms"] = percentile(stepsCpu, 1.0);
    state.counters["shutdown_blocked_receive_max_ms"] = percentile(shutdowns, 1.0);
}
BENCHMARK(BM_NetStalledServer)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

long residentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r"))
    {
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        {
            resident = 0;
        }
        fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Frame steps while the server floods 4-byte packets (range 1) or sends nothing (range 0,
// the reference); a frame dispatches one packet, so the queue fills to its cap and stays.
void BM_NetTinyPacketFlood(benchmark::State& state)
{
    const bool flood = state.range(0) != 0;
    const size_t packets = 4u << 20;
    std::string stream;
    if (flood)
    {
        stream.reserve(packets * 4);
        for (size_t i = 0; i < packets; ++i)
        {
            stream += packet(static_cast<uint16_t>(i), 4);
        }
    }
    std::vector<double> steps;
    std::vector<double> stepsCpu;
    double queued = 0;
    double residentGrowth = 0;
    for (auto _ : state)
    {
        Session session;
        session.server.setEcho(false);
        const long residentBefore = residentKiB();
        if (flood)
        {
            session.server.send(0, stream);
        }
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < end)
        {
            const auto before = Clock::now();
            const double cpuBefore = threadCpuSeconds();
            session.frame();
            stepsCpu.push_back((threadCpuSeconds() - cpuBefore) * 1000.0);
            steps.push_back(milliseconds(Clock::now() - before));
        }
        queued = static_cast<double>(session.handler.queuedPackets());
        residentGrowth = static_cast<double>(residentKiB() - residentBefore) / 1024.0;
    }
    state.counters["frame_step_median_ms"] = percentile(steps, 0.5);
    state.counters["frame_step_p99_ms"] = percentile(steps, 0.99);
    state.counters["frame_step_max_ms"] = percentile(steps, 1.0);
    state.counters["frame_step_cpu_max_ms"] = percentile(stepsCpu, 1.0);
    state.counters["queued_packets_at_end"] = queued;
    state.counters["resident_growth_mib"] = residentGrowth;
}
BENCHMARK(BM_NetTinyPacketFlood)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}

BENCHMARK_MAIN();
