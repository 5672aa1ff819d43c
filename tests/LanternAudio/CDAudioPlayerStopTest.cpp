// The music player when its source runs dry at the worst moments: right after the feeder or
// the main thread has read the source, before they act on what they read. The calls the
// player makes of alGetSourcei and alBufferData are wrapped at link time (-Wl,--wrap); once
// armed, the wrapper mixes the loopback device on, after the chosen call, until the source
// has played all it holds and stopped.

#include <AL/al.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackDevice.h"
#include "PlayerTestFixture.h"

using namespace LanternAudio;
using lantern_test::LoopbackDevice;
using lantern_test::PlayerHandle;
using lantern_test::PlayerTest;

extern "C" void __real_alGetSourcei(ALuint source, ALenum param, ALint* value);
extern "C" void __real_alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq);

namespace {

enum class StopAfter
{
    FeedersCountOfHeardBuffers,   // the feeder's read of AL_BUFFERS_PROCESSED
    FeedersNextBuffer,            // the feeder filling a buffer to queue
    MainThreadsFirstRead,         // the first read of the source in the main thread's call
};

// What the wrapper does once, armed by the main thread before it lets the feeder run.
struct StopPlan
{
    std::atomic<bool> armed{false};
    StopAfter after = StopAfter::FeedersCountOfHeardBuffers;
    std::thread::id mainThread;
    ALCdevice* device = nullptr;
    std::vector<short>* heard = nullptr;
};

StopPlan s_plan;
// The source a thread read last: the feeder fills buffers for the one it reads.
thread_local ALuint t_sourceRead = 0;

// The longest a source's queue lasts, and then some: a source still playing after this never stops.
const int kMostFramesToTheStop = 4 * LoopbackDevice::kRate;
const int kStopBlock = 16;  // frames: well within a gap

void playOnUntilStopped(ALuint source)
{
    for (int frames = 0; frames < kMostFramesToTheStop; frames += kStopBlock) {
        ALint state = 0;
        __real_alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            return;
        LoopbackDevice::render(s_plan.device, kStopBlock, s_plan.heard);
    }
    ADD_FAILURE() << "the source never stopped";
}

bool takeThePlan(StopAfter call)
{
    if (!s_plan.armed.load(std::memory_order_acquire) || s_plan.after != call)
        return false;
    const bool onMainThread = std::this_thread::get_id() == s_plan.mainThread;
    if (onMainThread != (call == StopAfter::MainThreadsFirstRead))
        return false;
    s_plan.armed.store(false, std::memory_order_relaxed);
    return true;
}

}

extern "C" void __wrap_alGetSourcei(ALuint source, ALenum param, ALint* value)
{
    __real_alGetSourcei(source, param, value);
    t_sourceRead = source;
    if ((param == AL_BUFFERS_PROCESSED && takeThePlan(StopAfter::FeedersCountOfHeardBuffers)) ||
        takeThePlan(StopAfter::MainThreadsFirstRead))
        playOnUntilStopped(source);
}

extern "C" void __wrap_alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq)
{
    if (takeThePlan(StopAfter::FeedersNextBuffer))
        playOnUntilStopped(t_sourceRead);
    __real_alBufferData(buffer, format, data, size, freq);
}

namespace {

class PlayerStopTest : public PlayerTest
{
protected:
    void arm(StopAfter after)
    {
        s_plan.after = after;
        s_plan.mainThread = std::this_thread::get_id();
        s_plan.device = engine->openALDevice();
        s_plan.heard = &m_heard;
        s_plan.armed.store(true, std::memory_order_release);
    }
    void TearDown() override
    {
        s_plan.armed.store(false);
        PlayerTest::TearDown();
    }
};

}

TEST_F(PlayerStopTest, ASourceThatRunsDryAsItIsReadIsNeverPlayedAgainFromItsHeardBuffers)
{
    struct Case
    {
        const char* name;
        double playedTo;
        int loops;
        StopAfter after;
    };
    // A third of a second, queued whole at once: the second buffer holds its end.
    const Case cases[] = {
        {"the music's end, as the feeder counts the heard buffers", 0.25, 0, StopAfter::FeedersCountOfHeardBuffers},
        {"a loop raised at the end, as the feeder queues its start", 0.28, 1, StopAfter::FeedersNextBuffer},
        {"the music's end, as its time is asked", 0.25, 0, StopAfter::MainThreadsFirstRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_heard.clear();
        PlayerHandle music = player(this->music(0.3, 1));
        ASSERT_NE(music, nullptr);
        ASSERT_TRUE(music->play());
        ASSERT_TRUE(framesUntil([&music, &c] { return music->currentTime() > c.playedTo; }));
        const double before = music->currentTime();
        arm(c.after);
        if (c.loops)
            music->setNumberOfLoops(c.loops);
        if (c.after == StopAfter::MainThreadsFirstRead) {
            EXPECT_DOUBLE_EQ(music->currentTime(), music->duration());  // heard to its end
        }
        catchUpFeeders();
        EXPECT_FALSE(s_plan.armed.load());
        EXPECT_EQ(wrapsUntilTheEnd(music.get(), before), c.loops);
        EXPECT_NEAR(gaplessSeconds(m_heard), 0.3 * (c.loops + 1), 0.003);
    }
}
