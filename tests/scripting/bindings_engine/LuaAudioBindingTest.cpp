// The audio facade from Lua on the null driver: one engine value, effect ids and failures,
// clamped volumes and the music forms with their defaults.

#include <sndfile.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "LanternAudio/CDAudioManager.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "LuaBindingFixture.h"

using lantern_test::LuaBindingTest;
using lantern_test::contains;

namespace {

class LuaAudioTest : public LuaBindingTest
{
protected:
    void SetUp() override
    {
        // The last argument 0 leaves any existing driver choice in place. The variable is set
        // before the base fixture starts anything that could open the audio device.
        setenv("ALSOFT_DRIVERS", "null", 0);
        LuaBindingTest::SetUp();
        // mkdtemp fills in the trailing X's in place, so the buffer then holds the folder's actual
        // path.
        char folder[] = "/tmp/lantern-lua-audio-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        ASSERT_EQ(run("audio = SimpleAudioEngine:sharedEngine()"), "");
    }
    void TearDown() override
    {
        // The shared engine is ended before the files are removed and the base fixture tears down
        // the Lua state. std::remove and rmdir simply fail when no beep was written or the folder
        // is not empty.
        LanternAudio::SimpleAudioEngine::end();
        std::remove(m_beep.c_str());
        rmdir(m_folder.c_str());
        LuaBindingTest::TearDown();
    }

    // A one-second 440 Hz WAV file; its path.
    std::string beep()
    {
        m_beep = m_folder + "/beep.wav";
        SF_INFO info = {};
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        info.channels = 1;
        info.samplerate = 44100;
        SNDFILE* file = sf_open(m_beep.c_str(), SFM_WRITE, &info);
        // 44100 mono frames at 44100 Hz give one second of sound, each sample at level 8000.
        std::vector<short> samples(44100, 8000);
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
        return m_beep;
    }

    std::string m_folder;
    std::string m_beep;
};

}

TEST_F(LuaAudioTest, OneEngineValueAndANullSelfIsRefused)
{
    // Every sharedEngine call yields one value equal to the global audio. A nil self, a table
    // where a path goes and a string where a volume goes are all refused.
    EXPECT_EQ(eval("SimpleAudioEngine:sharedEngine() == audio"), "true");
    EXPECT_EQ(eval("tolua.type(audio)"), "SimpleAudioEngine");
    EXPECT_TRUE(contains(failure("SimpleAudioEngine.playEffect(nil, 'x.wav')"), "invalid 'self' in function 'playEffect'"));
    expectRefused("audio:playEffect({})", "playEffect");
    expectRefused("audio:setEffectsVolume('loud')", "setEffectsVolume");
}

TEST_F(LuaAudioTest, MissingEffectGivesItsIdAndStoppingItLeavesOthersPlaying)
{
    const std::string file = beep();
    ASSERT_EQ(run("playing = audio:playEffect('" + file + "', true)\n"
                  "missing = audio:playEffect('" + m_folder + "/absent.wav')\n"
                  "audio:stopEffect(missing)\n"
                  "audio:stopEffect(-5)"),
              "");
    // A missing file still returns this fixed number as its id. Stopping it, or stopping -5, must
    // leave the looping effect playing.
    EXPECT_EQ(number("missing"), 267312043);
    // The playing id is an OpenAL source name, so its state is queried straight from OpenAL after
    // each call.
    const double playing = number("playing");
    EXPECT_LT(playing, 267312043);
    ALint state = 0;
    alGetSourcei(static_cast<ALuint>(playing), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    ASSERT_EQ(run("audio:pauseAllEffects()"), "");
    alGetSourcei(static_cast<ALuint>(playing), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    // Resume and then stop all leave the source stopped. Preloading and unloading the file
    // afterwards must run without error.
    ASSERT_EQ(run("audio:resumeAllEffects() audio:stopAllEffects() audio:preloadEffect('" + file + "')\n"
                  "audio:unloadEffect('" + file + "')"),
              "");
    alGetSourcei(static_cast<ALuint>(playing), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(LuaAudioTest, VolumesAreClamped)
{
    // Each volume is clamped to the range 0 to 1.
    const std::pair<const char*, double> cases[] = {
        {"audio:setEffectsVolume(2) return audio:getEffectsVolume()", 1},
        {"audio:setEffectsVolume(-1) return audio:getEffectsVolume()", 0},
        {"audio:setEffectsVolume(0.5) return audio:getEffectsVolume()", 0.5},
        {"audio:setBackgroundMusicVolume(7) return audio:getBackgroundMusicVolume()", 1},
        {"audio:setBackgroundMusicVolume(-0.2) return audio:getBackgroundMusicVolume()", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(number("(function() " + std::string(c.first) + " end)()"), c.second) << c.first;
}

TEST_F(LuaAudioTest, MusicFormsTakeTheirDefaults)
{
    const std::string file = beep();
    ASSERT_EQ(run("audio:playBackgroundMusic('" + file + "')"), "");
    // The player is fetched once and read again after the second play, so both plays are checked
    // on this same player.
    LanternAudio::CDAudioPlayer* player =
        LanternAudio::CDAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    // Without the loop flag the loop count is 0; with true it is -1.
    EXPECT_EQ(player->numberOfLoops(), 0);
    EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "true");
    EXPECT_EQ(eval("audio:willPlayBackgroundMusic()"), "true");
    ASSERT_EQ(run("audio:pauseBackgroundMusic()"), "");
    EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "false");
    ASSERT_EQ(run("audio:resumeBackgroundMusic() audio:rewindBackgroundMusic()"), "");
    EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "true");
    ASSERT_EQ(run("audio:stopBackgroundMusic(true)"), "");
    EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "false");
    ASSERT_EQ(run("audio:playBackgroundMusic('" + file + "', true) audio:stopBackgroundMusic()"), "");
    EXPECT_EQ(player->numberOfLoops(), -1);
    EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "false");
    ASSERT_EQ(run("audio:preloadBackgroundMusic('" + file + "')"), "");
}
