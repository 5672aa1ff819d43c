// What was really played: OpenAL Soft's wave writer records the mix (mono, 16 bits, in real
// time) into a file, completed when the device closes. A process of its own, since OpenAL
// reads its configuration once; each case closes the device and reads the recording.

#include <sndfile.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AudioTestFixture.h"
#include "LanternAudio/CDAudioManager.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "OggVorbisFixtures.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::Tone;

namespace {

const int kRate = 44100;
const int kQuiet = 600;  // below any sample of the tones but their zero crossings
const size_t kGap = kRate / 500;  // 2 ms of quiet is a gap

std::string s_recording;

class RecordedTest : public AudioTest
{
protected:
    static void SetUpTestSuite()
    {
        char folder[] = "/tmp/lantern-wave-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        s_recording = std::string(folder) + "/played.wav";
        const std::string conf = std::string(folder) + "/alsoft.conf";
        FILE* file = fopen(conf.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fprintf(file, "[general]\nchannels=mono\nsample-type=int16\nfrequency=%d\n[wave]\nfile=%s\n", kRate,
                s_recording.c_str());
        fclose(file);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }

    SimpleAudioEngine* audio() { return SimpleAudioEngine::sharedEngine(); }

    // Waits, without frames, until the effect's source has been mixed to its end.
    static bool effectDone(ALuint source)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit) {
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED)
                return true;
            usleep(2000);
        }
        return false;
    }

    // Closes the device and reads what it wrote.
    std::vector<short> recording()
    {
        SimpleAudioEngine::end();
        int rate = 0;
        std::vector<short> samples = lantern_test::readMono(s_recording, &rate);
        EXPECT_EQ(rate, kRate);
        return samples;
    }

    std::string sine(const char* name, double seconds, double frequency, double amplitude = 0.5)
    {
        return tone(name, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, seconds, frequency, amplitude});
    }

    // A quarter second of 500 Hz, a whole number of periods, looped as background music.
    CDAudioPlayer* playLoopedTone()
    {
        audio()->playBackgroundMusic(sine("loop.wav", 0.25, 500).c_str(), true);
        return CDAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
    }
};

double seconds(size_t first, size_t last)
{
    return static_cast<double>(last - first + 1) / kRate;
}

// The length of the recording's sound, from its first sample to its last, which must hold no gap.
double gaplessSeconds(const std::vector<short>& played)
{
    size_t first = 0, last = 0;
    if (!lantern_test::soundSpan(played, kQuiet, &first, &last)) {
        ADD_FAILURE() << "nothing was heard";
        return 0;
    }
    EXPECT_EQ(lantern_test::quietRuns(played, first, last, kQuiet, kGap), (std::vector<std::pair<size_t, size_t>>{}));
    return seconds(first, last);
}

}

TEST_F(RecordedTest, OneKilohertzEffectIsABurstOfItsLength)
{
    const ALuint source = audio()->playEffect(sine("beep.wav", 0.2, 1000).c_str());
    ASSERT_LT(source, kCDEffectNotPlayed);
    ASSERT_TRUE(effectDone(source));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet, &first, &last));
    EXPECT_NEAR(seconds(first, last), 0.2, 0.003);
    EXPECT_NEAR(lantern_test::crossingsPerSecond(played, first, last, kRate), 1000, 10);
    EXPECT_TRUE(lantern_test::quietRuns(played, first, last, kQuiet, kGap).empty());
}

TEST_F(RecordedTest, HalfTheEffectsVolumeIsHalfTheAmplitude)
{
    const std::string beep = sine("beep.wav", 0.1, 1000);
    const ALuint loud = audio()->playEffect(beep.c_str());
    ASSERT_TRUE(effectDone(loud));
    audio()->setEffectsVolume(0.5f);
    const ALuint soft = audio()->playEffect(beep.c_str());
    ASSERT_TRUE(effectDone(soft));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet / 2, &first, &last));
    const auto gaps = lantern_test::quietRuns(played, first, last, kQuiet / 2, kGap);
    ASSERT_EQ(gaps.size(), 1u);
    const int loudPeak = lantern_test::peak(played, first, gaps[0].first - 1);
    const int softPeak = lantern_test::peak(played, gaps[0].second + 1, last);
    EXPECT_GT(loudPeak, 8000);
    EXPECT_NEAR(static_cast<double>(softPeak) / loudPeak, 0.5, 0.02);
}

TEST_F(RecordedTest, MusicPlaysOnceToItsEndAtItsOwnVolume)
{
    audio()->setEffectsVolume(0.2f);  // the effects' gain leaves the music alone
    audio()->playBackgroundMusic(sine("music.wav", 0.3, 500).c_str());
    ASSERT_TRUE(framesUntil([this] { return !audio()->isBackgroundMusicPlaying(); }));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet, &first, &last));
    EXPECT_NEAR(seconds(first, last), 0.3, 0.003);
    EXPECT_NEAR(lantern_test::crossingsPerSecond(played, first, last, kRate), 500, 10);
    EXPECT_TRUE(lantern_test::quietRuns(played, first, last, kQuiet, kGap).empty());
    EXPECT_GT(lantern_test::peak(played, first, last), 12000);
}

TEST_F(RecordedTest, VorbisMusicOfPluckedStringsPlaysWhole)
{
    // Two seconds of a stereo recording near full scale, as an encoder writes one.
    const std::string music = path("strings.ogg");
    ASSERT_TRUE(lantern_test::writeFloats(music, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate,
                                          lantern_test::pluckedStrings(2, kRate, 2.0, 0.95f)));
    audio()->playBackgroundMusic(music.c_str());
    ASSERT_TRUE(audio()->isBackgroundMusicPlaying());
    ASSERT_TRUE(framesUntil([this] { return !audio()->isBackgroundMusicPlaying(); }));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet, &first, &last));
    EXPECT_NEAR(seconds(first, last), 2.0, 0.05);
    EXPECT_GT(lantern_test::peak(played, first, last), 10000);
}

TEST_F(RecordedTest, LoopedMusicRepeatsWithoutAGap)
{
    CDAudioPlayer* player = playLoopedTone();
    ASSERT_NE(player, nullptr);
    int wraps = 0;
    double previous = 0;
    ASSERT_TRUE(framesUntil([&] {
        const double now = player->currentTime();
        if (now < previous)
            ++wraps;
        previous = now;
        return wraps >= 3;
    }));
    audio()->stopBackgroundMusic();
    EXPECT_GT(gaplessSeconds(recording()), 0.75);
}

TEST_F(RecordedTest, MusicPlaysOnWithoutAGapThroughAMainThreadStall)
{
    CDAudioPlayer* player = playLoopedTone();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(framesUntil([player] { return player->currentTime() > 0.05; }));
    // A level's set-up holding the main thread four times as long as the queue lasts.
    usleep(3000000);
    int frames = 0;
    ASSERT_TRUE(framesUntil([&frames] { return ++frames > 5; }));
    audio()->stopBackgroundMusic();
    EXPECT_GT(gaplessSeconds(recording()), 3.0);
}

TEST_F(RecordedTest, PausedMusicResumesWithNothingLostOrRepeated)
{
    audio()->playBackgroundMusic(sine("music.wav", 0.6, 500).c_str());
    CDAudioPlayer* player = CDAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(framesUntil([player] { return player->currentTime() > 0.2; }));
    audio()->pauseBackgroundMusic();
    usleep(300000);
    audio()->resumeBackgroundMusic();
    ASSERT_TRUE(framesUntil([this] { return !audio()->isBackgroundMusicPlaying(); }));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet, &first, &last));
    const auto gaps = lantern_test::quietRuns(played, first, last, kQuiet, kGap);
    ASSERT_EQ(gaps.size(), 1u);
    const double heard = seconds(first, last) - seconds(gaps[0].first, gaps[0].second);
    EXPECT_NEAR(heard, 0.6, 0.004);
    EXPECT_NEAR(lantern_test::crossingsPerSecond(played, first, gaps[0].first - 1, kRate), 500, 20);
}
