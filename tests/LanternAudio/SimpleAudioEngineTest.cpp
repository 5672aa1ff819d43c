// The audio facade over the whole engine on the null driver: effect ids and failures,
// volume clamps, shared buffers, sound-source handles, and end followed by a fresh engine.

#include <sndfile.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "AudioTestFixture.h"
#include "LanternAudio/CDAudioManager.h"
#include "LanternAudio/CDSoundSource.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "cocoa/CCPoolManager.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::Tone;

namespace {

// Shorthand for the shared facade. It is fetched on every use, because after end() the next call
// builds a new engine.
SimpleAudioEngine* audio()
{
    return SimpleAudioEngine::sharedEngine();
}

// Buffers the engine loaded, by its log.
size_t bufferLoadsIn(const std::string& log)
{
    // Counts each occurrence of the buffer-load log line; the search resumes one character past
    // every hit.
    size_t loads = 0;
    for (size_t at = log.find("Loading openAL buffer"); at != std::string::npos; at = log.find("Loading openAL buffer", at + 1))
        ++loads;
    return loads;
}

}

TEST_F(AudioTest, MissingEffectIsNotPlayedAndEachCallTriesAgain)
{
    const std::string absent = path("absent.wav");
    // Both attempts must log a new open failure, so a missing file is retried on every call and
    // its failure is not kept.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ::testing::internal::CaptureStdout();
        // The same not-played id must come back on each attempt.
        EXPECT_EQ(audio()->playEffect(absent.c_str()), 267312043u);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("AudioFileOpenURL FAILED"), std::string::npos) << log;
    }
    ::testing::internal::CaptureStdout();
    audio()->preloadEffect(absent.c_str());
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("sound failed to preload"), std::string::npos);
}

TEST_F(AudioTest, EffectsOfOneFileShareABufferAndGetTheirOwnSources)
{
    const std::string beep = tone("beep.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1.0});
    ::testing::internal::CaptureStdout();
    // The first effect loops, so it is still playing when the pause and resume checks below read
    // its state.
    const unsigned int first = audio()->playEffect(beep.c_str(), true);
    const unsigned int second = audio()->playEffect(beep.c_str());
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(first, second);
    EXPECT_LT(first, kCDEffectNotPlayed);
    EXPECT_LT(second, kCDEffectNotPlayed);
    // Both plays load the file only once, so the second effect reuses the first effect's buffer.
    const size_t loads = bufferLoadsIn(log);
    EXPECT_EQ(loads, 1u);

    ALint state = 0;
    audio()->pauseEffect(first);
    // The returned effect id is used directly as an OpenAL source name.
    alGetSourcei(first, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    audio()->resumeEffect(first);
    // kCDEffectNotPlayed names no source, so stopping it must leave the looping effect playing.
    audio()->stopEffect(kCDEffectNotPlayed);
    alGetSourcei(first, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    audio()->stopAllEffects();
    alGetSourcei(first, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);

    // After unloading, a new play must load again and is handed the freed buffer id 0.
    audio()->unloadEffect(beep.c_str());
    ::testing::internal::CaptureStdout();
    EXPECT_LT(audio()->playEffect(beep.c_str()), kCDEffectNotPlayed);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("reusing buffer id 0"), std::string::npos);
}

TEST_F(AudioTest, EverySpellingOfAnEffectsNameSharesOneBuffer)
{
    const std::string beep = tone("beep.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.5});
    // Four spellings of the same file. A single buffer load across all of them holds the engine to
    // one buffer per file, whatever the path's form.
    const std::string spellings[] = {beep, m_folder + "/./beep.wav", m_folder + "//beep.wav",
                                     m_folder + "/x/../beep.wav"};
    ::testing::internal::CaptureStdout();
    for (const std::string& name : spellings)
    {
        audio()->preloadEffect(name.c_str());
        EXPECT_LT(audio()->playEffect(name.c_str()), kCDEffectNotPlayed) << name;
    }
    const std::string log = ::testing::internal::GetCapturedStdout();
    const size_t loads = bufferLoadsIn(log);
    EXPECT_EQ(loads, 1u) << log;
}

TEST_F(AudioTest, VolumesClampToTheUnitRange)
{
    struct Case
    {
        float set;
        float stored;
    };
    // Out-of-range values go to the nearer bound and NaN goes to 1.0. The effects volume and the
    // music volume must clamp alike.
    const Case cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        audio()->setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), c.stored);
        audio()->setBackgroundMusicVolume(c.set);
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), c.stored);
    }
}

TEST_F(AudioTest, MusicThroughTheFacadeLoopsOnlyWhenAsked)
{
    const std::string music = tone("music.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 2.0, 440, 0.3});
    EXPECT_TRUE(audio()->willPlayBackgroundMusic());
    audio()->playBackgroundMusic(music.c_str());
    // This player is read again after the second play, so the test expects one player to serve
    // both plays.
    CDAudioPlayer* player = CDAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    // 0 loops means a single pass; -1 below is the value for looping until stopped.
    EXPECT_EQ(player->numberOfLoops(), 0);
    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->playBackgroundMusic(music.c_str(), true);
    EXPECT_EQ(player->numberOfLoops(), -1);
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, EndClosesEverythingAndTheNextUseBuildsAnew)
{
    const std::string beep = tone("beep.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    EXPECT_LT(audio()->playEffect(beep.c_str()), kCDEffectNotPlayed);
    audio()->playBackgroundMusic(tone("music.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1.0}).c_str(), true);
    ALCcontext* context = alcGetCurrentContext();
    ASSERT_NE(context, nullptr);
    // end() must drop the current OpenAL context and return the manager to its uninitialised
    // state.
    SimpleAudioEngine::end();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateUninitialised);
    SimpleAudioEngine::end();  // twice is harmless
    // The next use after end() rebuilds everything with its defaults, such as effects volume 1.0.
    EXPECT_LT(audio()->playEffect(beep.c_str()), kCDEffectNotPlayed);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio()->getClassTypeInfo(), audio()->getClassTypeInfo());
}

TEST_F(AudioTest, SoundSourcesHoldTheirOwnSourcesUntilNoneIsLeft)
{
    const std::string beep = tone("beep.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.2});
    ::testing::internal::CaptureStdout();
    // Makes the first handle and checks its log line.
    CDSoundSource* first = audio()->soundSourceForFile(beep.c_str());
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(log.find("LanternAudio::SimpleAudioEngine sound source created for " + beep + "\n"), std::string::npos)
        << log;
    EXPECT_EQ(first->soundId(), 0);  // the file's buffer, loaded for it
    EXPECT_FLOAT_EQ(first->pitch(), 1.0f);
    EXPECT_FALSE(first->looping());
    EXPECT_TRUE(first->play());

    // Every handle locks its source: effects and later handles go round the others.
    std::vector<CDSoundSource*> handles = {first};
    // Each handle is retained, so it outlives the pool pop below and is let go only by its
    // explicit release.
    first->retain();
    const int sources = CDAudioManager::sharedManager()->soundEngine()->sourceTotal();
    // Starts at 1 because the first handle already holds a source; together the handles take every
    // source the engine has.
    for (int i = 1; i < sources; ++i) {
        CDSoundSource* handle = audio()->soundSourceForFile(beep.c_str());
        ASSERT_NE(handle, nullptr) << i;
        handle->retain();
        handles.push_back(handle);
    }
    std::set<ALuint> names;
    for (CDSoundSource* handle : handles)
        names.insert(handle->sourceId());
    // Distinct source names show no two handles share a source.
    EXPECT_EQ(names.size(), handles.size());
    EXPECT_EQ(audio()->soundSourceForFile(beep.c_str()), nullptr);
    // With every source locked by a handle, a new effect finds none and gets kCDNoSourceAvailable.
    EXPECT_EQ(audio()->playEffect(beep.c_str()), kCDNoSourceAvailable);

    // Out of the pool and let go, a handle frees its source.
    lantern::CCPoolManager::sharedPoolManager()->pop();
    handles.back()->release();
    handles.pop_back();
    EXPECT_LT(audio()->playEffect(beep.c_str()), kCDEffectNotPlayed);
    // Releases the remaining handles, which were each retained above.
    for (CDSoundSource* handle : handles)
        handle->release();
}

TEST_F(AudioTest, SoundSourceOfAMissingFileIsNone)
{
    const std::string absent = path("absent.wav");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(audio()->soundSourceForFile(absent.c_str()), nullptr);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("LanternAudio::SimpleAudioEngine sound failed to preload " + absent), std::string::npos) << log;
    // No handle is created, and no creation line is logged, when the preload failed.
    EXPECT_EQ(log.find("sound source created"), std::string::npos);
}
