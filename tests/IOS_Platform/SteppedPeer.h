#ifndef LANTERN_TEST_STEPPEDPEER_H
#define LANTERN_TEST_STEPPEDPEER_H

// A local HTTP peer that answers one request in steps on a stepped clock: it sends a step's
// bytes and, for a step of some seconds, waits until the caller has read the clock twice
// since (so it has seen them), moves the clock on by them and waits for two readings again
// (so the caller has seen the time before more comes). It stops at its last step, when the
// caller has gone, or when the clock is released.

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "SteppedClock.h"

namespace lantern_test {

struct PeerStep
{
    std::string bytes;
    long seconds;
};

class SteppedPeer
{
public:
    SteppedPeer(SteppedClock& clock, std::vector<PeerStep> steps);
    ~SteppedPeer();
    SteppedPeer(const SteppedPeer&) = delete;
    SteppedPeer& operator=(const SteppedPeer&) = delete;

    bool running() const { return m_port > 0; }
    std::string url() const;
    // Releases the clock and waits for the peer; returns the bytes it sent.
    size_t finish();

private:
    void run();
    bool readRequest(int connection);
    bool play(int connection);
    bool waitForTwoReadings();

    SteppedClock& m_clock;
    std::vector<PeerStep> m_steps;
    int m_listener = -1;
    int m_port = 0;
    size_t m_sent = 0;
    std::thread m_thread;
};

}

#endif
