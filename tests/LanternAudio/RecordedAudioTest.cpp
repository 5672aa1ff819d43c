// What was really played: everything the loopback device rendered in the case, mono 16-bit
// at 44.1 kHz, a frame's worth per frame.

#include <sndfile.h>

#include <AL/al.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AudioTestFixture.h"
#include "LanternAudio/CDAudioManager.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "LoopbackDevice.h"
#include "OggVorbisFixtures.h"
#include "SoundTagFixtures.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::Tone;

namespace {

// Tones are written at the loopback device's own rate, so recorded samples line up one for one
// with the file's samples, with no resampling; departuresFrom and the FLAC loop test rely on this.
const int kRate = lantern_test::LoopbackDevice::kRate;

// Drives the SimpleAudioEngine facade and judges m_heard, the rendered recording. Tests clear
// m_heard just before the part they measure, so indexes count from that moment.
class RecordedTest : public AudioTest
{
protected:
    SimpleAudioEngine* audio() { return SimpleAudioEngine::sharedEngine(); }

    // Frames until the effect's source has been mixed to its end.
    bool effectDone(ALuint source)
    {
        // The wait ends on AL_STOPPED, which a source reaches by playing out. The result comes
        // from framesUntil and the tests assert on it, so an effect that never stops fails the
        // case.
        return framesUntil([source] {
            // Starting at 0 means a failed query never reads as AL_STOPPED, since OpenAL's state
            // enums are nonzero.
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            return state == AL_STOPPED;
        });
    }

    // What was heard so far.
    const std::vector<short>& recording() const { return m_heard; }

    // A mono 16-bit WAV at the device rate. The default amplitude of 0.5 peaks near 16,384.
    std::string sine(const char* name, double seconds, double frequency, double amplitude = 0.5)
    {
        return tone(name, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, seconds, frequency, amplitude});
    }

    // Departures from the pass repeated over count samples, from the first sound heard (each
    // tone starts at a zero).
    size_t departuresFrom(const std::vector<short>& pass, size_t count) const
    {
        // Skips the leading silence to the first nonzero sample. For example, heard 0,0,0,120,…
        // gives start 3.
        size_t start = 0;
        while (start < m_heard.size() && m_heard[start] == 0)
            ++start;
        // Steps back one sample to the zero each tone starts on, so m_heard[start] lines up with
        // pass[0]. In the example above, start becomes 2.
        start = start > 0 ? start - 1 : 0;
        // Reports a recording too short to hold count samples. The loop below then stops early
        // instead of counting the missing samples as departures.
        EXPECT_GE(m_heard.size() - start, count);
        size_t bad = 0;
        // i % pass.size() wraps the expected pass, so a looped file is checked across its seams.
        // With a 22,050-sample pass, i = 22,050 is compared with pass[0]. A difference of 1 is
        // allowed for rounding.
        for (size_t i = 0; i < count && start + i < m_heard.size(); ++i)
            bad += std::abs(m_heard[start + i] - pass[i % pass.size()]) > 1;
        return bad;
    }

    // A quarter second of 500 Hz, a whole number of periods, looped as background music.
    CDAudioPlayer* playLoopedTone()
    {
        // 0.25 s of 500 Hz is exactly 125 periods, so the seam between loops has no jump. The
        // player is returned so tests can read its currentTime.
        audio()->playBackgroundMusic(sine("loop.wav", 0.25, 500).c_str(), true);
        return CDAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
    }
};

}

// Checks three things over the recorded burst: its span against the 0.2 s length, its frequency by
// zero crossings, and that no quiet run of at least kGap lies inside it.
TEST_F(RecordedTest, OneKilohertzEffectIsABurstOfItsLength)
{
    const ALuint source = audio()->playEffect(sine("beep.wav", 0.2, 1000).c_str());
    ASSERT_LT(source, kCDEffectNotPlayed);
    ASSERT_TRUE(effectDone(source));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet, &first, &last));
    // A tolerance of 0.003 s is about 132 samples at 44.1 kHz.
    EXPECT_NEAR(spanSeconds(first, last), 0.2, 0.003);
    EXPECT_NEAR(lantern_test::crossingsPerSecond(played, first, last, kRate), 1000, 10);
    EXPECT_TRUE(lantern_test::quietRuns(played, first, last, kQuiet, kGap).empty());
}

// Plays the same beep at full and then at half effects volume. The threshold is kQuiet / 2 so the
// soft burst still counts as sound.
TEST_F(RecordedTest, HalfTheEffectsVolumeIsHalfTheAmplitude)
{
    const std::string beep = sine("beep.wav", 0.1, 1000);
    const ALuint loud = audio()->playEffect(beep.c_str());
    ASSERT_TRUE(effectDone(loud));
    // Leaves a silence between the two bursts, which must come out as exactly one quiet run
    // separating them.
    hear(0.05);
    audio()->setEffectsVolume(0.5f);
    const ALuint soft = audio()->playEffect(beep.c_str());
    ASSERT_TRUE(effectDone(soft));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet / 2, &first, &last));
    const auto gaps = lantern_test::quietRuns(played, first, last, kQuiet / 2, kGap);
    ASSERT_EQ(gaps.size(), 1u);
    // The loud peak is taken up to the sample before the gap and the soft peak from the sample
    // after it, so each burst is measured alone.
    const int loudPeak = lantern_test::peak(played, first, gaps[0].first - 1);
    const int softPeak = lantern_test::peak(played, gaps[0].second + 1, last);
    // A loud peak above 8000 shows the ratio is taken from the tone and not from noise; amplitude
    // 0.5 peaks near 16,384.
    EXPECT_GT(loudPeak, 8000);
    EXPECT_NEAR(static_cast<double>(softPeak) / loudPeak, 0.5, 0.02);
}

TEST_F(RecordedTest, MusicPlaysOnceToItsEndAtItsOwnVolume)
{
    // At 0.2 the peak would sit near 3,300. The check for a peak above 12,000 below fails if the
    // effects' gain reached the music.
    audio()->setEffectsVolume(0.2f);  // the effects' gain leaves the music alone
    audio()->playBackgroundMusic(sine("music.wav", 0.3, 500).c_str());
    // Without the loop flag the music plays once, so the facade reports it stopped after a single
    // pass.
    ASSERT_TRUE(framesUntil([this] { return !audio()->isBackgroundMusicPlaying(); }));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet, &first, &last));
    EXPECT_NEAR(spanSeconds(first, last), 0.3, 0.003);
    EXPECT_NEAR(lantern_test::crossingsPerSecond(played, first, last, kRate), 500, 10);
    EXPECT_TRUE(lantern_test::quietRuns(played, first, last, kQuiet, kGap).empty());
    EXPECT_GT(lantern_test::peak(played, first, last), 12000);
}

TEST_F(RecordedTest, VorbisMusicOfPluckedStringsPlaysWhole)
{
    // Two seconds of a stereo recording near full scale, as an encoder writes one.
    const std::string music = path("strings.ogg");
    // The recording is stereo Vorbis at 0.95 peak, but the recording is mono, so only its span and
    // loudness are judged, with a 50 ms tolerance against the 3 ms used for the sines.
    ASSERT_TRUE(lantern_test::writeFloats(music, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate,
                                          lantern_test::pluckedStrings(2, kRate, 2.0, 0.95f)));
    audio()->playBackgroundMusic(music.c_str());
    // Fails here if the player refused the file, rather than later as a missing sound span.
    ASSERT_TRUE(audio()->isBackgroundMusicPlaying());
    ASSERT_TRUE(framesUntil([this] { return !audio()->isBackgroundMusicPlaying(); }));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet, &first, &last));
    EXPECT_NEAR(spanSeconds(first, last), 2.0, 0.05);
    EXPECT_GT(lantern_test::peak(played, first, last), 10000);
}

TEST_F(RecordedTest, LoopedMusicRepeatsWithoutAGap)
{
    CDAudioPlayer* player = playLoopedTone();
    ASSERT_NE(player, nullptr);
    int wraps = 0;
    double previous = 0;
    // currentTime going back marks a loop restart. Three restarts mean three whole passes, 3 ×
    // 0.25 = 0.75 s, which the gapless stretch must match within 3 ms.
    ASSERT_TRUE(framesUntil([&] {
        const double now = player->currentTime();
        if (now < previous)
            ++wraps;
        previous = now;
        return wraps >= 3;
    }));
    audio()->stopBackgroundMusic();
    EXPECT_NEAR(gaplessSeconds(recording()), 0.75, 0.003);
}

TEST_F(RecordedTest, MusicPlaysOnWithoutAGapThroughAMainThreadStall)
{
    CDAudioPlayer* player = playLoopedTone();
    ASSERT_NE(player, nullptr);
    // Waits until the music is truly under way, so the stall falls in the middle of playback and
    // not before it starts.
    ASSERT_TRUE(framesUntil([player] { return player->currentTime() > 0.05; }));
    // A level's set-up holding the main thread four times as long as the queue lasts.
    hear(3.0);
    // A few frames after the stall let the player run again before it is stopped.
    for (int i = 0; i < 5; ++i)
        frame();
    audio()->stopBackgroundMusic();
    // More than 3 s without a gap means the music never ran dry during the stall, across its
    // twelve 0.25 s loop seams.
    EXPECT_GT(gaplessSeconds(recording()), 3.0);
}

TEST_F(RecordedTest, PausedMusicResumesWithNothingLostOrRepeated)
{
    // A 0.6 s single pass, paused after 0.2 s. Sound time heard is the span minus the pause gap
    // and must equal 0.6 s within 4 ms, so nothing was lost or played twice.
    audio()->playBackgroundMusic(sine("music.wav", 0.6, 500).c_str());
    CDAudioPlayer* player = CDAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(framesUntil([player] { return player->currentTime() > 0.2; }));
    audio()->pauseBackgroundMusic();
    // Frames pass while paused, so the recording holds the one quiet run that stands for the
    // pause.
    for (int i = 0; i < 18; ++i)
        frame();
    audio()->resumeBackgroundMusic();
    ASSERT_TRUE(framesUntil([this] { return !audio()->isBackgroundMusicPlaying(); }));
    const std::vector<short> played = recording();
    size_t first = 0, last = 0;
    ASSERT_TRUE(lantern_test::soundSpan(played, kQuiet, &first, &last));
    const auto gaps = lantern_test::quietRuns(played, first, last, kQuiet, kGap);
    ASSERT_EQ(gaps.size(), 1u);
    const double heard = spanSeconds(first, last) - spanSeconds(gaps[0].first, gaps[0].second);
    EXPECT_NEAR(heard, 0.6, 0.004);
    // The frequency is checked only on the stretch before the pause. It is shorter, so the
    // tolerance is 20 rather than 10.
    EXPECT_NEAR(lantern_test::crossingsPerSecond(played, first, gaps[0].first - 1, kRate), 500, 20);
}

TEST_F(RecordedTest, TaggedFlacMusicLoopsSampleForSample)
{
    // A cover picture before it and an ID3v1 tag after it, its length written or not: each
    // loop is heard whole, the seams losing and repeating nothing.
    const std::string plain = tone("plain.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, kRate, 0.5, 440, 0.5});
    // The reference is the plain file's decode, 0.5 s or 22,050 samples at 44.1 kHz, as the next
    // line checks.
    const std::vector<short> heardOnce = [&plain] {
        int rate = 0;
        return lantern_test::readMono(plain, &rate);
    }();
    ASSERT_EQ(heardOnce.size(), static_cast<size_t>(kRate / 2));
    // The written pass must come first, because the unwritten pass zeroes the total-frames field
    // of plain in place.
    for (const bool unwritten : {false, true}) {
        SCOPED_TRACE(unwritten ? "its length not written" : "its length written");
        // The || short-circuit rewrites the header only on the second pass.
        ASSERT_TRUE(!unwritten || lantern_test::setFlacTotalFrames(plain, 0));
        const std::string file = path(unwritten ? "unwritten.flac" : "written.flac");
        ASSERT_TRUE(lantern_test::writeSoundBytes(
            file, lantern_test::followedBy(lantern_test::followedBy(lantern_test::coverArtTag(300000),
                                                                    lantern_test::readSoundBytes(plain)),
                                           lantern_test::id3v1Tag())));
        // Cleared just before play, so m_heard[0] must be the file's first sample: the comparison
        // below starts at index 0 and allows no leading silence.
        m_heard.clear();
        audio()->playBackgroundMusic(file.c_str(), true);
        ASSERT_TRUE(audio()->isBackgroundMusicPlaying());
        // 1.6 s covers three 0.5 s loops with slack; the check after stopping makes sure all three
        // were recorded.
        hear(1.6);
        audio()->stopBackgroundMusic();
        ASSERT_GE(m_heard.size(), 3 * heardOnce.size());
        size_t departures = 0;
        // i % heardOnce.size() compares each loop against the single pass, so a dropped or
        // repeated sample at a seam shifts every later sample and shows up as departures.
        for (size_t i = 0; i < 3 * heardOnce.size(); ++i)
            departures += std::abs(m_heard[i] - heardOnce[i % heardOnce.size()]) > 1;
        EXPECT_EQ(departures, 0u);
    }
}

TEST_F(RecordedTest, TaggedMusicReplacedRewoundOrSharedWithAnEffectIsHeardFromItsStart)
{
    // FLAC of unwritten length between a cover and an ID3v1 tag: music replaced while it
    // plays, rewound before its length was found, and a file preloaded as an effect played
    // as music and then as the effect, each heard from its first sample, every loop whole.
    struct Track
    {
        std::string file;
        std::vector<short> once;
    };
    // Builds a tagged FLAC track. The reference is read from plain before its length is zeroed, so
    // it is the decode of an intact file.
    const auto tagged = [this](const std::string& name, double seconds, double frequency) {
        const std::string plain = tone("plain " + name, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, kRate, seconds, frequency, 0.5});
        int rate = 0;
        Track track{path(name), lantern_test::readMono(plain, &rate)};
        EXPECT_TRUE(lantern_test::setFlacTotalFrames(plain, 0));
        EXPECT_TRUE(lantern_test::writeSoundBytes(
            track.file, lantern_test::followedBy(lantern_test::followedBy(lantern_test::coverArtTag(30000),
                                                                          lantern_test::readSoundBytes(plain)),
                                                 lantern_test::id3v1Tag())));
        return track;
    };
    const Track first = tagged("first.flac", 0.5, 440);
    // 0.37 s of 620 Hz is not a whole number of periods. The seam jumps, but the comparison uses
    // the file's own samples, so the jump is expected.
    const Track second = tagged("second.flac", 0.37, 620);
    // departuresFrom aligns on the first sound, because these tests clear the recording while
    // other music may be ending rather than before silence.
    const auto departures = [this](const Track& track, size_t count) { return departuresFrom(track.once, count); };

    audio()->playBackgroundMusic(first.file.c_str(), true);
    hear(0.3);
    m_heard.clear();
    audio()->playBackgroundMusic(second.file.c_str(), true);
    // 1.2 s covers three passes of the 0.37 s second track, 1.11 s in all.
    hear(1.2);
    EXPECT_EQ(departures(second, 3 * second.once.size()), 0u) << "replaced while playing";

    audio()->playBackgroundMusic(first.file.c_str(), true);
    // 0.2 s is short of the first track's 0.5 s end, so the rewind comes before playback could
    // have reached the end and learned the length.
    hear(0.2);
    m_heard.clear();
    audio()->rewindBackgroundMusic();
    // Two passes of the 0.5 s track take 1.0 s of the 1.2 s heard.
    hear(1.2);
    EXPECT_EQ(departures(first, 2 * first.once.size()), 0u) << "rewound";
    audio()->stopBackgroundMusic();

    // Loads the file as an effect buffer first, then plays the same path as music and again as the
    // effect; each must match the file from its start.
    audio()->preloadEffect(second.file.c_str());
    hear(0.05);
    m_heard.clear();
    // Without looping, 0.6 s holds the whole 0.37 s pass once.
    audio()->playBackgroundMusic(second.file.c_str(), false);
    hear(0.6);
    EXPECT_EQ(departures(second, second.once.size()), 0u) << "music of a preloaded effect";
    audio()->stopBackgroundMusic();
    // A short silence after stopping, then a clear, so the effect's sound starts a fresh
    // recording.
    hear(0.05);
    m_heard.clear();
    audio()->playEffect(second.file.c_str());
    hear(0.6);
    EXPECT_EQ(departures(second, second.once.size()), 0u) << "the effect";
}

TEST_F(RecordedTest, ShortMusicLoopedFromMemoryIsHeardAsItsFileAfterARewindAStopOrAnotherPlay)
{
    // A tenth of a second of music whose loops already play from memory, then rewound,
    // stopped and played again, followed by another file, or written over in place with
    // another tone of its layout and played again: each loop heard is the file's as it is
    // now, nothing of the old pass left.
    const auto once = [this](const std::string& name, double frequency) {
        // Each tone is 0.1 s, so both files have the same sample count and layout; the equality
        // check below relies on this for the write-over case.
        const std::string file = sine(name.c_str(), 0.1, frequency);
        int rate = 0;
        return std::make_pair(file, lantern_test::readMono(file, &rate));
    };
    enum Then { kRewind, kStopAndPlay, kPlayAnother, kWriteOverAndPlay };
    const struct
    {
        const char* name;
        Then then;
    } cases[] = {
        {"rewound", kRewind},
        {"stopped and played again", kStopAndPlay},
        {"followed by another file", kPlayAnother},
        {"written over in place and played again", kWriteOverAndPlay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are made inside the loop, so each case starts from the 440 Hz and 620 Hz
        // files, even after the write-over case replaced first.wav.
        const auto first = once("first.wav", 440);
        const auto second = once("second.wav", 620);
        ASSERT_EQ(first.second.size(), second.second.size());
        audio()->playBackgroundMusic(first.first.c_str(), true);
        // 0.6 s is six passes of the 0.1 s file, enough for its loops to be playing from memory
        // before the change.
        hear(0.6);
        m_heard.clear();
        const std::vector<short>* expected = &first.second;
        switch (c.then) {
        case kRewind:
            audio()->rewindBackgroundMusic();
            break;
        case kStopAndPlay:
            audio()->stopBackgroundMusic();
            // Stops, lets silence render and clears, so the recording begins with the replay.
            hear(0.05);
            m_heard.clear();
            audio()->playBackgroundMusic(first.first.c_str(), true);
            break;
        case kPlayAnother:
            audio()->playBackgroundMusic(second.first.c_str(), true);
            expected = &second.second;
            break;
        case kWriteOverAndPlay:
            // Copies the 620 Hz file's bytes over first.wav and plays that same path again. The
            // 620 Hz samples are expected, so nothing held in memory from the old pass may be
            // heard.
            ASSERT_TRUE(lantern_test::writeSoundBytes(first.first, lantern_test::readSoundBytes(second.first)));
            audio()->playBackgroundMusic(first.first.c_str(), true);
            expected = &second.second;
            break;
        }
        // 0.5 s holds the three 0.1 s passes that are compared, with slack.
        hear(0.5);
        EXPECT_EQ(departuresFrom(*expected, 3 * expected->size()), 0u);
        // Stops the music and clears between cases, so no case hears the previous one.
        audio()->stopBackgroundMusic();
        hear(0.05);
        m_heard.clear();
    }
}
