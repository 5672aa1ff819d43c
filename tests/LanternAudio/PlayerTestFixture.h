#ifndef LANTERN_TEST_PLAYERTESTFIXTURE_H
#define LANTERN_TEST_PLAYERTESTFIXTURE_H

// A case of music players made on the effects engine's device, whose feeders the frames wait
// for while they live.

#include <sndfile.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LanternAudio/CDAudioPlayer.h"
#include "SoundEngineTestFixture.h"

namespace lantern_test {

// Lets go of the player as its channel does, whatever way the case ends: paused first, since
// the scheduler holds a playing player; and no frame waits for its feeder any more.
struct PlayerRelease
{
    std::vector<LanternAudio::CDAudioPlayer*>* live;
    void operator()(LanternAudio::CDAudioPlayer* player) const
    {
        live->erase(std::find(live->begin(), live->end(), player));
        player->pause();
        player->release();
    }
};
using PlayerHandle = std::unique_ptr<LanternAudio::CDAudioPlayer, PlayerRelease>;

class PlayerTest : public SoundEngineTest
{
protected:
    PlayerHandle player(const std::string& file)
    {
        std::string error;
        LanternAudio::CDAudioPlayer* made =
            LanternAudio::CDAudioPlayer::createWithFile(file, engine->openALDevice(), &error);
        EXPECT_NE(made, nullptr) << error;
        if (made)
            m_live.push_back(made);
        return PlayerHandle(made, PlayerRelease{&m_live});
    }

    std::vector<LanternAudio::CDAudioPlayer*> players() override { return m_live; }

    // A 440 Hz tone at 44.1 kHz.
    std::string music(double seconds, int channels = 2)
    {
        return tone("music" + std::to_string(channels) + ".wav",
                    {SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, 44100, seconds, 440, 0.3});
    }

    // A FLAC file cut after its header: it claims a second of frames and holds none.
    std::string flacWithoutFrames()
    {
        const std::string file = tone("claims.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 1.0});
        EXPECT_TRUE(cutFlacAfterMetadata(file));
        return file;
    }

    // A short Ogg file with its one page of sound broken: it claims SF_COUNT_MAX frames and
    // holds none.
    std::string oggOfUnknownLength()
    {
        const std::string file = tone("unended.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, 1.0});
        EXPECT_TRUE(breakLastOggPage(file));
        return file;
    }

    // Frames until the player ends, counting how often its time went back while it played
    // (first from the time given).
    int wrapsUntilTheEnd(LanternAudio::CDAudioPlayer* player, double from = 0)
    {
        int wraps = 0;
        double previous = from;
        EXPECT_TRUE(framesUntil([&] {
            const double now = player->currentTime();
            if (now < previous && player->isPlaying())
                ++wraps;
            previous = now;
            return !player->isPlaying();
        }));
        return wraps;
    }

    std::vector<LanternAudio::CDAudioPlayer*> m_live;
};

}

#endif
