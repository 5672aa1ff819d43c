// The effects engine and the buffer manager on the null driver: buffer ids and their reuse,
// the growing table, round-robin sources, refusals, gains and durations; and an engine whose
// context does not come up, which refuses everything.

#include <sndfile.h>

#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "SoundEngineTestFixture.h"
#include "LanternAudio/CDBufferManager.h"
#include "LanternAudio/CDSoundEngine.h"
#include "LanternAudio/CDSoundSource.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::SoundEngineTest;
using lantern_test::Tone;

namespace {

// Tests the effects engine and its buffer manager through the fixture on the null driver, and
// reads OpenAL state directly wherever the engine offers no getter. Buffer ids come from
// bufferForFile, the engine's table is filled by loadBufferFromData, and playSound returns source
// ids that stop, pause and resume then act on. One test installs a context creator that fails, so
// the engine is built without a context. s_refusedDevice records the device that creator was
// given, which shows the engine got as far as creating a context.
ALCdevice* s_refusedDevice = nullptr;

// Matches the engine's context creator hook. It records the device and returns null, as a failed
// context creation would.
ALCcontext* refuseContext(ALCdevice* device, const ALCint*)
{
    s_refusedDevice = device;
    return nullptr;
}

}

TEST_F(SoundEngineTest, BufferIdsAreHandedOutInOrderAndReusedLastFreedFirst)
{
    const std::string other = tone("other.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    const std::string third = tone("third.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS});
    EXPECT_EQ(buffers->bufferForFile(beep, true), 0);
    EXPECT_EQ(buffers->bufferForFile(other, true), 1);
    EXPECT_EQ(buffers->bufferForFile(beep, true), 0);
    // With the second argument false, a file that is not yet loaded gets −1 instead of a new id.
    EXPECT_EQ(buffers->bufferForFile(third, false), -1);
    // Once 0 is freed, third is handed id 0 rather than the next fresh id, 2. Releasing a file
    // that was never loaded must be harmless.
    buffers->releaseBufferForFile(beep);
    buffers->releaseBufferForFile(path("never.wav"));
    EXPECT_FALSE(engine->validateBufferId(0));
    EXPECT_EQ(buffers->bufferForFile(third, true), 0);
    // A file that does not load gives its id back.
    EXPECT_EQ(buffers->bufferForFile(path("absent.wav"), true), -1);
    // The failed load gave its id back, so beep now gets 2. Ids 0 and 1 are held by third and
    // other.
    EXPECT_EQ(buffers->bufferForFile(beep, true), 2);
}

TEST_F(SoundEngineTest, TableGrowsBySixteensToHoldTheId)
{
    // Each pair is an id and the table size after loading it. The size rises to the next multiple
    // of 16 above the id and never shrinks: 64 gives 80, then 79 stays at 96, and 200 gives 208.
    const std::pair<int, int> cases[] = {{63, 64}, {64, 80}, {80, 96}, {79, 96}, {200, 208}};
    for (const auto& c : cases) {
        short data[4] = {};
        EXPECT_TRUE(engine->loadBufferFromData(c.first, data, AL_FORMAT_MONO16, sizeof(data), 44100));
        EXPECT_EQ(engine->bufferTotal(), c.second) << c.first;
        EXPECT_EQ(engine->bufferSizeInBytes(c.first), static_cast<ALsizei>(sizeof(data)));
    }
    // A negative id and null data are both refused. The refused load at 3 leaves id 3 invalid, and
    // 500 lies past the table.
    EXPECT_FALSE(engine->loadBufferFromData(-1, nullptr, AL_FORMAT_MONO16, 0, 44100));
    EXPECT_FALSE(engine->loadBufferFromData(3, nullptr, AL_FORMAT_MONO16, 0, 44100));
    EXPECT_FALSE(engine->validateBufferId(3));  // failed
    EXPECT_FALSE(engine->unloadBuffer(500));
}

TEST_F(SoundEngineTest, DurationsFollowTheFormatAndAnUnknownFormatGivesZero)
{
    struct Case
    {
        ALenum format;
        ALsizei bytes;
        ALsizei rate;
        float seconds;
    };
    // Seconds = bytes / (rate × bytes per frame). For example, 8000 bytes of stereo 16-bit at 8000
    // Hz is 8000 / (8000 × 4) = 0.25.
    const Case cases[] = {
        {AL_FORMAT_MONO8, 8000, 8000, 1.0f},
        {AL_FORMAT_MONO16, 8000, 8000, 0.5f},
        {AL_FORMAT_STEREO8, 8000, 8000, 0.5f},
        {AL_FORMAT_STEREO16, 8000, 8000, 0.25f},
        {0x1205 /* four channels, 16 bits */, 8000, 8000, 0.0f},
    };
    std::vector<char> data(8000);
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(engine->loadBufferFromData(id, data.data(), c.format, c.bytes, c.rate));
        EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(id), c.seconds);
        EXPECT_EQ(engine->bufferFrequencyInHertz(id), c.rate);
        ++id;
    }
    // An id with nothing loaded gives −1 seconds, and a negative id gives −1 bytes. This differs
    // from the 0 seconds a loaded buffer in an unknown format reports.
    EXPECT_EQ(engine->bufferDurationInSeconds(60), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(-4), -1);
}

TEST_F(SoundEngineTest, SourcesGoRoundRobinAndThe33rdEffectCutsTheOldest)
{
    const int id = buffers->bufferForFile(beep, true);
    ASSERT_EQ(id, 0);
    ASSERT_EQ(engine->sourceTotal(), CD_SOURCE_LIMIT);
    std::vector<ALuint> played;
    for (int i = 0; i < CD_SOURCE_LIMIT; ++i)
        played.push_back(engine->playSound(id, 0, 1, 0, 1, false));
    // Every play up to the limit took a different source.
    EXPECT_EQ(std::set<ALuint>(played.begin(), played.end()).size(), played.size());
    for (ALuint source : played) {
        EXPECT_NE(source, kCDEffectNotPlayed);
        EXPECT_NE(source, kCDNoSourceAvailable);
    }
    const ALuint next = engine->playSound(id, 0, 1, 0, 1, false);
    // One play past the limit takes the first, oldest source again, while the second source keeps
    // playing.
    EXPECT_EQ(next, played[0]);
    ALint state = 0;
    alGetSourcei(played[1], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
}

TEST_F(SoundEngineTest, RefusalsGiveTheirIdsAndStopWithThemIsHarmless)
{
    const int id = buffers->bufferForFile(beep, true);
    const ALuint playing = engine->playSound(id, 0, 1, 0, 1, true);
    struct Case
    {
        const char* name;
        std::function<ALuint()> play;
        ALuint result;
    };
    const Case cases[] = {
        {"not loaded", [&] { return engine->playSound(5, 0, 1, 0, 1, false); }, kCDEffectNotPlayed},
        {"negative id", [&] { return engine->playSound(-1, 0, 1, 0, 1, false); }, kCDEffectNotPlayed},
        {"no such group", [&] { return engine->playSound(id, 3, 1, 0, 1, false); }, kCDNoSourceAvailable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.play(), c.result) << c.name;
    // Stopping with either refusal value must raise no OpenAL error and must leave the playing
    // source alone.
    engine->stopSound(kCDEffectNotPlayed);
    engine->stopSound(kCDNoSourceAvailable);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    ALint state = 0;
    alGetSourcei(playing, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);

    // Disabling the engine stops the sources already playing and refuses new plays until it is
    // enabled again.
    engine->setEnabled(false);
    alGetSourcei(playing, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(engine->playSound(id, 0, 1, 0, 1, false), kCDEffectNotPlayed);
    engine->setEnabled(true);
    engine->setSourceGroupEnabled(0, true);  // true silences the group
    EXPECT_EQ(engine->playSound(id, 0, 1, 0, 1, false), kCDEffectNotPlayed);
}

TEST_F(SoundEngineTest, PauseAndResumeActOnWhatTheSourcePlays)
{
    const int id = buffers->bufferForFile(beep, true);
    const ALuint source = engine->playSound(id, 0, 1, 0, 1, true);
    ALint state = 0;
    engine->resumeSound(source);  // not paused: nothing
    engine->pauseAllSounds();
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    engine->resumeAllSounds();
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    engine->stopAllSounds();
    engine->resumeSound(source);  // stopped, not paused: stays stopped
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(SoundEngineTest, MuteKeepsTheGainSetMeanwhile)
{
    EXPECT_FLOAT_EQ(engine->masterGain(), 1.0f);
    // Muting sets the listener gain to 0, but masterGain still reports the value set. A gain set
    // while muted is applied on unmute.
    engine->setMute(true);
    ALfloat listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    engine->setMasterGain(0.3f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.3f);
    EXPECT_TRUE(engine->getGainWorks());
}

TEST_F(SoundEngineTest, UnloadingDetachesTheSourcesThatPlayedIt)
{
    const int id = buffers->bufferForFile(beep, true);
    const ALuint source = engine->playSound(id, 0, 1, 0, 1, true);
    // Releasing the buffer stops the source that played it and detaches the buffer from it. The
    // old id then refuses to play.
    buffers->releaseBufferForFile(beep);
    ALint state = 0;
    ALint buffer = -1;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFER, &buffer);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(buffer, 0);
    EXPECT_EQ(engine->playSound(id, 0, 1, 0, 1, false), kCDEffectNotPlayed);
}

TEST_F(AudioTest, EngineWithoutAContextIsNotFunctioningAndRefusesEverything)
{
    // The creator is installed before construction and reset right after, so later engines create
    // their contexts normally.
    CDSoundEngine::setContextCreator(refuseContext);
    s_refusedDevice = nullptr;
    std::unique_ptr<CDSoundEngine> engine(new CDSoundEngine());
    CDSoundEngine::setContextCreator(nullptr);
    // A device was passed in, so the engine reached context creation and only the context failed.
    ASSERT_NE(s_refusedDevice, nullptr);
    EXPECT_FALSE(engine->functioning());

    ::testing::internal::CaptureStdout();
    short data[2] = {};
    EXPECT_FALSE(engine->loadBufferFromData(0, data, AL_FORMAT_MONO16, sizeof(data), 44100));
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kCDEffectNotPlayed);
    // Stop and pause are called on the engine that is not functioning; only the output of the load
    // and the play is checked.
    engine->stopSound(1);
    engine->pauseAllSounds();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Loading buffer failed because sound engine state != functioning"), std::string::npos);
    EXPECT_NE(log.find("sound playback aborted because sound engine is not functioning"), std::string::npos);
}

TEST_F(SoundEngineTest, DumpLogsEveryGroupWithItsFlagsAndLockedMembers)
{
    const int beepId = buffers->bufferForFile(beep, true);
    // Two groups of 2 and 3 sources: group 0 starts at index 0 and group 1 at index 2, matching
    // the start values in the dump.
    engine->defineSourceGroups({2, 3});
    engine->setSourceGroupEnabled(0, true);  // silences it
    engine->setSourceGroupNonInterruptible(1, true);
    CDSoundSource* handle = engine->soundSourceForSound(beepId, 1);  // locks source 2
    ASSERT_NE(handle, nullptr);

    ::testing::internal::CaptureStdout();
    engine->_dumpSourceGroupsInfo();
    const std::string log = ::testing::internal::GetCapturedStdout();
    // Indexes count sources across all groups, so group 1 holds 2 to 4, and only index 2, the
    // handle's source, is locked.
    EXPECT_EQ(log,
              "Lantern: -------------- source Group Info --------------\n"
              "Lantern: Group: 0 start:0 total:2\n"
              "Lantern: ----- mute:1 nonInterruptible:0\n"
              "Lantern: ----- Source statuses ----\n"
              "Lantern: Source status:0 index=0 locked=0\n"
              "Lantern: Source status:2 index=1 locked=0\n"
              "Lantern: Group: 1 start:2 total:3\n"
              "Lantern: ----- mute:0 nonInterruptible:1\n"
              "Lantern: ----- Source statuses ----\n"
              "Lantern: Source status:5 index=2 locked=1\n"
              "Lantern: Source status:6 index=3 locked=0\n"
              "Lantern: Source status:8 index=4 locked=0\n");
}
