#ifndef LANTERN_TEST_AUDIOTESTFIXTURE_H
#define LANTERN_TEST_AUDIOTESTFIXTURE_H

// A case of the audio engine: a fresh director for the music's end check, a temporary folder
// for the sound files the case writes, and the audio engine ended afterwards. The engine's
// device is a loopback device the case mixes itself, a frame's worth of sound per frame, so
// the sound's time is the frames' whatever the machine's load; a fixture that sets
// m_realTime in its constructor plays on OpenAL Soft's null driver instead, which mixes in
// real time and plays to nowhere.

#include <AL/alc.h>

#include <functional>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "cocoa/CCObject.h"
#include "support/SceneTestFixture.h"

namespace LanternAudio {
class CDAudioPlayer;
}

namespace lantern_test {

// Counts the notices of one name it observes, and whether each came on the main thread.
class NoticeCounter : public lantern::CCObject
{
public:
    explicit NoticeCounter(const char* name);
    ~NoticeCounter() override;
    void onNotice(lantern::CCObject*);
    int count = 0;
    int offMainThread = 0;
};

class AudioTest : public SceneTest
{
protected:
    static const int kFramesPerSecond = 60;
    // Only stops a case whose thread never gets there: a result is never decided by it.
    static constexpr double kHangSeconds = 30;

    // Below any sample of the tones but their zero crossings; 2 ms of quiet is a gap.
    static const int kQuiet = 600;
    static const size_t kGap;

    // The seconds of sound in [first, last] of what was heard.
    static double spanSeconds(size_t first, size_t last);
    // The length of the sound heard, from its first sample to its last, which must hold no gap.
    static double gaplessSeconds(const std::vector<short>& heard);

    // The OpenAL driver of the whole test process; the null driver unless overridden first.
    static void useDriver(const char* drivers);

    void SetUp() override;
    void TearDown() override;

    // A file under the case's folder.
    std::string path(const std::string& name) const { return m_folder + "/" + name; }
    std::string tone(const std::string& name, const Tone& tone);

    // One frame: the scheduler's tick and, on the loopback device, a frame's worth of sound.
    void frame();
    // Renders that much sound on the loopback device in frame-sized blocks, every music
    // feeder caught up before and after each, without a tick: the main thread stalled.
    void hear(double seconds);
    // Runs frames until the condition holds. The limit, in real time, only stops a broken
    // case: on the loopback device the sound moves on by frames alone.
    bool framesUntil(const std::function<bool()>& done, double limitSeconds = kHangSeconds);
    // Waits until each music feeder has done what the main thread's calls gave it to do.
    void catchUpFeeders();

    // The device the case's engine plays on, if any: the audio manager's.
    virtual ALCdevice* device();
    // The music players whose feeders frames wait for: the audio manager's channels'.
    virtual std::vector<LanternAudio::CDAudioPlayer*> players();

    bool m_realTime = false;
    std::string m_folder;
    // Everything the loopback device rendered in this case (up to kMostHeardSeconds).
    std::vector<short> m_heard;
};

}

#endif
