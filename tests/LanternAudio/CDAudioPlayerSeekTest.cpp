// The music player seeking in an MP3 of unwritten length, which libsndfile can not seek in:
// the feeder reads the frames before the one sought, from the start. The reads the player
// makes of sf_readf_float are wrapped at link time (-Wl,--wrap); once armed, the wrapper holds
// the feeder's first read until the main thread lets it go, and counts the frames read from
// then on.

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "MpegFixtures.h"
#include "PlayerTestFixture.h"

using namespace LanternAudio;
using lantern_test::Bytes;
using lantern_test::PlayerHandle;
using lantern_test::PlayerTest;

extern "C" sf_count_t __real_sf_readf_float(SNDFILE* file, float* out, sf_count_t frames);

namespace {

struct ReadHold
{
    std::atomic<bool> armed{false};
    std::thread::id mainThread;
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;     // the feeder's first read since arming is waiting
    bool letGo = false;
    long long framesRead = 0;  // by the feeder from its first read since arming on
};

ReadHold s_hold;

// Only stops a case whose feeder never gets there: a result is never decided by it.
const auto kHang = std::chrono::seconds(30);

}

extern "C" sf_count_t __wrap_sf_readf_float(SNDFILE* file, float* out, sf_count_t frames)
{
    if (!s_hold.armed.load(std::memory_order_acquire) || std::this_thread::get_id() == s_hold.mainThread)
        return __real_sf_readf_float(file, out, frames);
    {
        std::unique_lock<std::mutex> lock(s_hold.mutex);
        if (!s_hold.held) {
            s_hold.held = true;
            s_hold.changed.notify_all();
            s_hold.changed.wait_for(lock, kHang, [] { return s_hold.letGo; });
        }
    }
    const sf_count_t got = __real_sf_readf_float(file, out, frames);
    std::lock_guard<std::mutex> lock(s_hold.mutex);
    s_hold.framesRead += got > 0 ? got : 0;
    return got;
}

namespace {

class PlayerSeekTest : public PlayerTest
{
protected:
    void arm()
    {
        std::lock_guard<std::mutex> lock(s_hold.mutex);
        s_hold.mainThread = std::this_thread::get_id();
        s_hold.held = false;
        s_hold.letGo = false;
        s_hold.framesRead = 0;
        s_hold.armed.store(true, std::memory_order_release);
    }
    bool untilHeld()
    {
        std::unique_lock<std::mutex> lock(s_hold.mutex);
        return s_hold.changed.wait_for(lock, kHang, [] { return s_hold.held; });
    }
    void letGo()
    {
        std::lock_guard<std::mutex> lock(s_hold.mutex);
        s_hold.letGo = true;
        s_hold.changed.notify_all();
    }
    // The time the player tells while its feeder is held reading towards the time asked;
    // the feeder then goes on and catches up.
    double toldWhileReading(CDAudioPlayer& music, double seconds)
    {
        arm();
        music.setCurrentTime(seconds);
        EXPECT_TRUE(untilHeld());
        const double told = music.currentTime();
        letGo();
        catchUpFeeders();
        s_hold.armed.store(false);
        return told;
    }
    void TearDown() override
    {
        letGo();
        s_hold.armed.store(false);
        PlayerTest::TearDown();
    }
};

}

namespace {

// Some eight seconds of VBR without a Xing header: a second LAME wrote, eight times over.
std::string eightSecondsOfUnwrittenLength(const std::string& second, const std::string& file)
{
    const std::vector<float> samples = lantern_test::burstThenTone(2, 44100, 1.0);
    if (!lantern_test::writeMp3(second, 2, 44100, samples, SF_BITRATE_MODE_VARIABLE, 1.0))
        return "";
    const Bytes headless = lantern_test::withoutXingFrame(lantern_test::readSoundBytes(second));
    const std::vector<lantern_test::MpegFrame> frames = lantern_test::mpegFrames(headless);
    if (frames.size() < 2 ||
        !lantern_test::writeSoundBytes(file, lantern_test::mpegFramesOf(headless, frames, 0, frames.size() - 1, 8)))
        return "";
    return file;
}

}

TEST_F(PlayerSeekTest, ASeekPastWhatWasReadGoesToItsTimeAndSaysSoAtOnce)
{
    // Music of unwritten length sought past what its feeder had queued stayed there (0.74 s
    // for 5 s). It goes to the time asked, which it tells while the feeder reads towards it;
    // past the end it stops at the end the feeder finds, which is then the length.
    const std::string file = eightSecondsOfUnwrittenLength(path("second.mp3"), path("music.mp3"));
    ASSERT_FALSE(file.empty());
    const double seconds =
        static_cast<double>(lantern_test::mpegFrames(lantern_test::readSoundBytes(file)).size() * 1152) / 44100;
    PlayerHandle music = player(file);
    ASSERT_NE(music, nullptr);
    catchUpFeeders();
    const double queuedAhead = music->duration();
    ASSERT_LT(queuedAhead, 1.0);

    EXPECT_DOUBLE_EQ(toldWhileReading(*music, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(music->currentTime(), 5.0);
    EXPECT_GT(music->duration(), 5.0);
    EXPECT_LT(music->duration(), seconds);

    EXPECT_DOUBLE_EQ(toldWhileReading(*music, 30.0), 30.0);
    EXPECT_DOUBLE_EQ(music->duration(), seconds);
    EXPECT_DOUBLE_EQ(music->currentTime(), seconds);
    // It plays its last loop from the start.
    music->setCurrentTime(0);
    ASSERT_TRUE(music->play());
    ASSERT_TRUE(framesUntil([&music] { return music->currentTime() > 0.5; }));
    EXPECT_LT(music->currentTime(), 1.0);
}

TEST_F(PlayerSeekTest, ASeekAnotherReplacesStopsReadingTowardsItsFrame)
{
    // Eight seconds of VBR without a Xing header, played past five so that five are known.
    // A seek to 5 s reads 220,500 frames from the start; the rewind that comes while it does
    // (a stop, then the same music played again) went on only once they all were read: the
    // music started that much later, and a player let go of meanwhile held the main thread
    // as long (0.3 s at 590 s into ten minutes of such music, in Release). The replaced seek
    // stops at its next read; the rewind then fills the queue from the start.
    const std::string file = eightSecondsOfUnwrittenLength(path("second.mp3"), path("music.mp3"));
    ASSERT_FALSE(file.empty());

    PlayerHandle music = player(file);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->play());
    ASSERT_TRUE(framesUntil([&music] { return music->currentTime() > 5.5; }));
    music->pause();
    catchUpFeeders();

    arm();
    music->setCurrentTime(5.0);
    ASSERT_TRUE(untilHeld());
    music->setCurrentTime(0);
    letGo();
    catchUpFeeders();
    long long framesRead = 0;
    {
        std::lock_guard<std::mutex> lock(s_hold.mutex);
        framesRead = s_hold.framesRead;
    }
    s_hold.armed.store(false);
    // The read held, then the queue filled from the start.
    EXPECT_LE(framesRead, 4096 + CDAudioPlayer::kStreamBuffers * CDAudioPlayer::kFramesPerBuffer);
    EXPECT_EQ(music->currentTime(), 0);
    // It plays on from the start.
    ASSERT_TRUE(music->play());
    ASSERT_TRUE(framesUntil([&music] { return music->currentTime() > 0.5; }));
    EXPECT_LT(music->currentTime(), 1.0);
}
