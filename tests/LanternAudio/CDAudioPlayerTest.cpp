// The music player on the loopback device: its feeder thread against the main thread's calls
// in every order, seeks and loop counts that reach a feeder in the middle of its work, and
// releases that end the feeder while it decodes.

#include <sndfile.h>

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "LanternAudio/CDAudioPlayer.h"
#include "PlayerTestFixture.h"

using namespace LanternAudio;
using lantern_test::PlayerHandle;
using lantern_test::PlayerTest;

TEST_F(PlayerTest, EveryCallInEveryOrderWhileTheFeederRunsKeepsTheTimeInTheFile)
{
    PlayerHandle music = player(this->music(2.0));
    ASSERT_NE(music, nullptr);
    const double duration = music->duration();
    for (int i = 0; i < 400; ++i) {
        switch (i % 8) {
        case 0:
        case 3:
        case 6:
            music->play();
            break;
        case 1:
            music->setCurrentTime((i % 5) * 0.45);
            break;
        case 2:
            music->pause();
            break;
        case 4:
            music->setNumberOfLoops(i % 3 - 1);
            break;
        case 5:
            music->stop();
            break;
        default:
            music->setVolume((i % 4) / 4.0f);
            break;
        }
        const double now = music->currentTime();
        EXPECT_GE(now, 0.0) << i;
        EXPECT_LE(now, duration) << i;
        if (i % 16 == 0)
            frame();
    }
    music->setCurrentTime(1.0);
    music->play();
    ASSERT_TRUE(framesUntil([&music] { return music->currentTime() > 1.05; }));
    EXPECT_LT(music->currentTime(), 1.9);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(PlayerTest, ASeekWhilePlayingGoesOnFromTheNewPlace)
{
    PlayerHandle music = player(this->music(2.0));
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->play());
    ASSERT_TRUE(framesUntil([&music] { return music->currentTime() > 0.05; }));
    for (double to : {1.5, 0.25, 1.0}) {
        SCOPED_TRACE(to);
        music->setCurrentTime(to);
        EXPECT_NEAR(music->currentTime(), to, 0.001);  // before the feeder has decoded from there
        ASSERT_TRUE(framesUntil([&music, to] { return music->currentTime() > to + 0.02; }));
        EXPECT_LT(music->currentTime(), to + 0.4);
    }
}

TEST_F(PlayerTest, ALoopCountRaisedOnceTheEndIsQueuedReadsOnPastIt)
{
    // A third of a second: queued whole at once, its end included. Raised a frame before the
    // end, the next loop's start is queued just in time.
    for (double raisedAfter : {0.1, 0.28}) {
        SCOPED_TRACE(raisedAfter);
        PlayerHandle music = player(this->music(0.3, 1));
        ASSERT_NE(music, nullptr);
        ASSERT_TRUE(music->play());
        ASSERT_TRUE(framesUntil([&music, raisedAfter] { return music->currentTime() > raisedAfter; }));
        ASSERT_LT(music->currentTime(), 0.3);
        music->setNumberOfLoops(1);
        EXPECT_EQ(wrapsUntilTheEnd(music.get()), 1);
        EXPECT_EQ(music->currentTime(), 0.0);
    }
}

TEST_F(PlayerTest, ReleasedWhilePlayingOrDecodingItStopsAndEndsItsFeeder)
{
    const std::string file = music(2.0);
    for (int i = 0; i < 20; ++i) {
        PlayerHandle music = player(file);
        ASSERT_NE(music, nullptr);
        if (i % 2)
            music->play();
        if (i % 4 == 3)
            music->setCurrentTime(1.0);
    }
}

TEST_F(PlayerTest, AFileThatClaimsFramesButHoldsNoneEndsEvenWhenLooped)
{
    PlayerHandle music = player(flacWithoutFrames());
    ASSERT_NE(music, nullptr);
    EXPECT_DOUBLE_EQ(music->duration(), 1.0);
    music->setNumberOfLoops(-1);
    ASSERT_TRUE(music->play());
    EXPECT_EQ(wrapsUntilTheEnd(music.get()), 0);
    EXPECT_EQ(music->currentTime(), 0.0);
}

TEST_F(PlayerTest, MusicWhoseLengthIsNotWrittenIsKnownAsFarAsItWasReadAndLoops)
{
    // Once read as 9223372036854775807 frames: its time never went back at a loop's end. Then
    // sized by reading it, within an effect's cap, before it played: longer music was refused.
    const std::string unwritten = tone("unwritten.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 3.0, 440, 0.3});
    ASSERT_TRUE(lantern_test::setFlacTotalFrames(unwritten, 0));
    PlayerHandle music = player(unwritten);
    ASSERT_NE(music, nullptr);
    // At most what the feeder queued ahead is known.
    const double queuedAhead = static_cast<double>(CDAudioPlayer::kStreamBuffers * CDAudioPlayer::kFramesPerBuffer) / 44100;
    EXPECT_LE(music->duration(), queuedAhead);
    music->setNumberOfLoops(1);
    ASSERT_TRUE(music->play());
    int wraps = 0;
    double previous = 0;
    ASSERT_TRUE(framesUntil([&] {
        const double now = music->currentTime();
        EXPECT_LE(now, music->duration());
        if (now < previous && music->isPlaying())
            ++wraps;
        previous = now;
        return !music->isPlaying();
    }));
    EXPECT_EQ(wraps, 1);
    EXPECT_DOUBLE_EQ(music->duration(), 3.0);
    EXPECT_EQ(music->currentTime(), 0.0);
    // One whose one page of sound is lost holds nothing: it lasts nothing and does not play.
    PlayerHandle empty = player(oggOfUnknownLength());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->duration(), 0.0);
    EXPECT_FALSE(empty->play());
}

TEST_F(PlayerTest, ATrackOf200SecondsWhoseLengthIsNotWrittenPlaysWholeAndLoops)
{
    // 35 MB once decoded, past an effect's 32 MiB: refused as music while such music was sized
    // by reading it. Heard with the main thread stalled, the feeder playing on.
    const std::string track = tone("long.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 200, 440, 0.3});
    ASSERT_TRUE(lantern_test::setFlacTotalFrames(track, 0));
    PlayerHandle music = player(track);
    ASSERT_NE(music, nullptr);
    music->setNumberOfLoops(1);
    ASSERT_TRUE(music->play());
    hear(199.0);
    EXPECT_GT(music->currentTime(), 198.9);
    EXPECT_LE(music->currentTime(), music->duration());
    EXPECT_LT(music->duration(), 200.0);
    // Past its end it goes round, its length now known.
    hear(2.0);
    frame();
    EXPECT_DOUBLE_EQ(music->duration(), 200.0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(music->currentTime(), 0.5);
    EXPECT_LT(music->currentTime(), 1.5);
    // Known whole, a seek reaches its last second, and the last loop ends there.
    music->setCurrentTime(199.5);
    ASSERT_TRUE(framesUntil([&music] { return !music->isPlaying(); }));
    EXPECT_EQ(music->currentTime(), 0.0);
}

TEST_F(PlayerTest, ShortMusicLoopedFromMemoryKeepsItsDurationTimeAndLoopCount)
{
    // A twentieth of a second, mono and stereo, whose loops turn to memory after its second
    // pass: it plays as many loops as it was given and ends at its start, its duration its
    // own; looped on, a seek once it loops from memory lands where it was sent.
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        PlayerHandle counted = player(this->music(0.05, channels));
        ASSERT_NE(counted, nullptr);
        counted->setNumberOfLoops(12);
        ASSERT_TRUE(counted->play());
        EXPECT_EQ(wrapsUntilTheEnd(counted.get()), 12);
        EXPECT_EQ(counted->currentTime(), 0.0);
        EXPECT_NEAR(counted->duration(), 0.05, 1e-9);

        PlayerHandle sought = player(this->music(0.05, channels));
        ASSERT_NE(sought, nullptr);
        sought->setNumberOfLoops(-1);
        ASSERT_TRUE(sought->play());
        int wraps = 0;
        double previous = 0;
        ASSERT_TRUE(framesUntil([&] {
            const double now = sought->currentTime();
            wraps += now < previous;
            previous = now;
            return wraps >= 4;
        }));
        sought->setCurrentTime(0.03);
        EXPECT_NEAR(sought->currentTime(), 0.03, 0.001);
        EXPECT_NEAR(sought->duration(), 0.05, 1e-9);
    }
}
