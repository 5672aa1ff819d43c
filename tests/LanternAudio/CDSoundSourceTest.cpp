// Sound-source handles: the source stays the handle's until it goes, the properties reach
// OpenAL, mute keeps the gain set meanwhile, buffers change through the engine, and a handle
// that outlives its engine does nothing.

#include <set>

#include <gtest/gtest.h>

#include "LanternAudio/CDSoundSource.h"
#include "SoundEngineTestFixture.h"
#include "cocoa/CCPoolManager.h"

using namespace LanternAudio;
using lantern_test::SoundEngineTest;
using lantern_test::Tone;

namespace {

class SoundSourceTest : public SoundEngineTest
{
protected:
    void SetUp() override
    {
        SoundEngineTest::SetUp();
        beepId = buffers->bufferForFile(beep, true);
        ASSERT_EQ(beepId, 0);
    }

    // The effect ids of a full round of plays.
    std::set<ALuint> playRound()
    {
        std::set<ALuint> played;
        for (int i = 0; i < CD_SOURCE_LIMIT; ++i)
            played.insert(engine->playSound(beepId, 0, 1, 0, 1, false));
        return played;
    }

    static void drainPool() { lantern::CCPoolManager::sharedPoolManager()->pop(); }

    static float sourceGain(ALuint source)
    {
        ALfloat gain = -1;
        alGetSourcef(source, AL_GAIN, &gain);
        return gain;
    }

    int beepId = -1;
};

}

TEST_F(SoundSourceTest, HandleKeepsItsSourceFromPlaysUntilItGoes)
{
    CDSoundSource* handle = engine->soundSourceForSound(beepId, 0);
    ASSERT_NE(handle, nullptr);
    handle->retain();
    EXPECT_TRUE(handle->play());
    EXPECT_TRUE(handle->isPlaying());

    std::set<ALuint> played = playRound();
    EXPECT_EQ(played.count(handle->sourceId()), 0u);
    EXPECT_EQ(played.size(), static_cast<size_t>(CD_SOURCE_LIMIT - 1));
    EXPECT_TRUE(handle->isPlaying());

    const ALuint source = handle->sourceId();
    drainPool();
    testing::internal::CaptureStdout();
    handle->release();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("LanternAudio::CDSoundSource deallocated"), std::string::npos) << log;
    EXPECT_NE(log.find("LanternAudio::CDSoundEngine _soundSourcePreRelease"), std::string::npos) << log;
    EXPECT_EQ(playRound().count(source), 1u);
}

TEST_F(SoundSourceTest, PropertiesStartPlainAndReachOpenAL)
{
    CDSoundSource* handle = engine->soundSourceForSound(beepId, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_FLOAT_EQ(handle->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(handle->pan(), 0.0f);
    EXPECT_FLOAT_EQ(handle->gain(), 1.0f);
    EXPECT_FALSE(handle->looping());
    EXPECT_EQ(handle->soundId(), beepId);

    handle->setPitch(1.5f);
    handle->setPan(-0.5f);
    handle->setGain(0.25f);
    handle->setLooping(true);
    EXPECT_FLOAT_EQ(handle->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(handle->pan(), -0.5f);
    EXPECT_FLOAT_EQ(sourceGain(handle->sourceId()), 0.25f);
    EXPECT_TRUE(handle->looping());
    EXPECT_EQ(handle->lastError(), AL_NO_ERROR);

    // What OpenAL refuses is recorded, not raised.
    handle->setPitch(-1.0f);
    EXPECT_EQ(handle->lastError(), AL_INVALID_VALUE);
    EXPECT_FLOAT_EQ(handle->pitch(), 1.5f);
}

TEST_F(SoundSourceTest, PlayStopPauseRewindAndDisabling)
{
    CDSoundSource* handle = engine->soundSourceForSound(beepId, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->isPlaying());
    EXPECT_TRUE(handle->play());
    EXPECT_TRUE(handle->pause());
    EXPECT_FALSE(handle->isPlaying());
    EXPECT_TRUE(handle->play());
    EXPECT_TRUE(handle->rewind());
    EXPECT_FALSE(handle->isPlaying());
    EXPECT_TRUE(handle->play());
    EXPECT_TRUE(handle->stop());
    EXPECT_FALSE(handle->isPlaying());

    EXPECT_TRUE(handle->play());
    handle->setEnabled(false);
    EXPECT_FALSE(handle->isPlaying());
    EXPECT_FALSE(handle->play());
    EXPECT_FALSE(handle->isPlaying());
    handle->setEnabled(true);
    EXPECT_TRUE(handle->play());
}

TEST_F(SoundSourceTest, MuteSilencesAndKeepsTheGainSetMeanwhile)
{
    CDSoundSource* handle = engine->soundSourceForSound(beepId, 0);
    ASSERT_NE(handle, nullptr);
    handle->setGain(0.6f);
    handle->setMute(true);
    EXPECT_FLOAT_EQ(sourceGain(handle->sourceId()), 0.0f);
    EXPECT_FLOAT_EQ(handle->gain(), 0.6f);
    handle->setGain(0.3f);
    EXPECT_FLOAT_EQ(sourceGain(handle->sourceId()), 0.0f);
    handle->setMute(false);
    EXPECT_FLOAT_EQ(sourceGain(handle->sourceId()), 0.3f);
    EXPECT_FLOAT_EQ(handle->gain(), 0.3f);
}

TEST_F(SoundSourceTest, AnotherBufferComesThroughTheEngineAndStopsThePlay)
{
    const int shortId = buffers->bufferForFile(tone("short.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.5}), true);
    CDSoundSource* handle = engine->soundSourceForSound(beepId, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_FLOAT_EQ(handle->durationInSeconds(), 1.0f);
    ASSERT_TRUE(handle->play());

    handle->setSoundId(shortId);
    EXPECT_EQ(handle->soundId(), shortId);
    EXPECT_FLOAT_EQ(handle->durationInSeconds(), 0.5f);
    EXPECT_FALSE(handle->isPlaying());

    handle->setSoundId(40);  // nothing loaded there: the handle keeps its buffer
    EXPECT_EQ(handle->soundId(), shortId);
    ALint buffer = 0;
    alGetSourcei(handle->sourceId(), AL_BUFFER, &buffer);
    EXPECT_NE(buffer, 0);

    // Unloading the buffer detaches it from the handle's source as from any other.
    EXPECT_TRUE(engine->unloadBuffer(shortId));
    alGetSourcei(handle->sourceId(), AL_BUFFER, &buffer);
    EXPECT_EQ(buffer, 0);
}

TEST_F(SoundSourceTest, NoHandleWithoutABufferOrAFreeSourceAndTheSourceStaysFree)
{
    struct Case
    {
        const char* name;
        int soundId;
        int group;
    };
    const Case cases[] = {{"not loaded", 7, 0}, {"negative id", -1, 0}, {"no such group", 0, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine->soundSourceForSound(c.soundId, c.group), nullptr) << c.name;
        EXPECT_EQ(playRound().size(), static_cast<size_t>(CD_SOURCE_LIMIT)) << c.name;
    }

    // Every source of a two-source group held: no third handle.
    engine->defineSourceGroups({2, 30});
    CDSoundSource* first = engine->soundSourceForSound(beepId, 0);
    CDSoundSource* second = engine->soundSourceForSound(beepId, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->sourceId(), second->sourceId());
    EXPECT_EQ(engine->soundSourceForSound(beepId, 0), nullptr);
    EXPECT_EQ(engine->playSound(beepId, 0, 1, 0, 1, false), kCDNoSourceAvailable);
}

TEST_F(SoundSourceTest, HandleThatOutlivesItsEngineDoesNothing)
{
    CDSoundSource* handle = engine->soundSourceForSound(beepId, 0);
    ASSERT_NE(handle, nullptr);
    handle->retain();
    ASSERT_TRUE(handle->play());
    buffers.reset();
    engine.reset();

    // A new engine may hand out the same source names: the old handle must not reach them.
    engine.reset(new CDSoundEngine());
    buffers.reset(new CDBufferManager(engine.get()));
    ASSERT_EQ(buffers->bufferForFile(beep, true), 0);
    const ALuint played = engine->playSound(0, 0, 1, 0, 1, true);
    for (int i = 1; i < CD_SOURCE_LIMIT; ++i)
        engine->playSound(0, 0, 1, 0, 1, true);
    EXPECT_FALSE(handle->isPlaying());
    EXPECT_FALSE(handle->play());
    EXPECT_FALSE(handle->stop());
    handle->setGain(0.0f);
    handle->setSoundId(0);
    EXPECT_FLOAT_EQ(handle->durationInSeconds(), -1.0f);
    EXPECT_FLOAT_EQ(sourceGain(played), 1.0f);
    drainPool();
    handle->release();
    std::set<ALuint> round = playRound();
    EXPECT_EQ(round.size(), static_cast<size_t>(CD_SOURCE_LIMIT));
}
