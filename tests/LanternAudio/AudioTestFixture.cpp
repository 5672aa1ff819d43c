/*
 * Sets up each audio test and feeds its sound and time. SetUp picks the null OpenAL driver,
 * installs the loopback device unless the test runs in real time, makes a scratch folder and
 * resets the audio session; TearDown ends the engine and undoes each of these. frame() advances
 * the scene by one frame and renders the same length of sound into m_heard. framesUntil repeats
 * frames until a condition holds or a wall-clock limit passes. NoticeCounter counts notifications
 * and how many of them arrive off the main thread.
 */
#include "AudioTestFixture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "LanternAudio/CDAudioManager.h"
#include "LanternAudio/CDAudioPlayer.h"
#include "LanternAudio/CDAudioSession.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "LoopbackDevice.h"
#include "support/CCNotificationCenter.h"

using lantern::SEL_CallFuncO;

namespace lantern_test {

namespace {

// Taken during static initialisation, whose thread counts as the main thread.
const std::thread::id s_mainThread = std::this_thread::get_id();

// A case rendering on past this, which only a broken one does, renders into a scratch block.
const size_t kMostHeardSeconds = 120;

}

NoticeCounter::NoticeCounter(const char* name)
{
    // The null object argument makes the counter receive the named notification whatever object
    // posts it.
    lantern::CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(NoticeCounter::onNotice), name, nullptr);
}

NoticeCounter::~NoticeCounter()
{
    // Removing the counter from the center before it is destroyed stops later notifications from
    // reaching a dead object.
    lantern::CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

void NoticeCounter::onNotice(lantern::CCObject*)
{
    ++count;
    if (std::this_thread::get_id() != s_mainThread)
        ++offMainThread;
}

// One five-hundredth of a second of samples, that is 2 ms at the loopback rate.
const size_t AudioTest::kGap = LoopbackDevice::kRate / 500;

double AudioTest::spanSeconds(size_t first, size_t last)
{
    // The span is inclusive, so first == last counts as one sample.
    return static_cast<double>(last - first + 1) / LoopbackDevice::kRate;
}

double AudioTest::gaplessSeconds(const std::vector<short>& heard)
{
    size_t first = 0, last = 0;
    if (!soundSpan(heard, kQuiet, &first, &last)) {
        ADD_FAILURE() << "nothing was heard";
        return 0;
    }
    // Inside the heard span there must be no quiet run of kGap samples or more; any such gap fails
    // the test.
    EXPECT_EQ(quietRuns(heard, first, last, kQuiet, kGap), (std::vector<std::pair<size_t, size_t>>{}));
    return spanSeconds(first, last);
}

void AudioTest::useDriver(const char* drivers)
{
    // OpenAL Soft reads its configuration once, at the first device it opens.
    setenv("ALSOFT_DRIVERS", drivers, 0);
}

void AudioTest::SetUp()
{
    SceneTest::SetUp();
    // The driver is chosen before any device opens, because the configuration is read only at that
    // point.
    useDriver("null");
    if (m_realTime)
        LoopbackDevice::uninstall();
    else
        LoopbackDevice::install();
    char folder[] = "/tmp/lantern-audio-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so the buffer holds the new folder's name.
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    LanternAudio::CDAudioSession::sharedSession()->reset();
}

void AudioTest::TearDown()
{
    // The engine is ended before the manager's configuration and reactivation sleep are put back.
    LanternAudio::SimpleAudioEngine::end();
    LanternAudio::CDAudioManager::configure(LanternAudio::kAMM_FxPlusMusicIfNoOtherAudio);
    LanternAudio::CDAudioManager::setReactivationSleep(nullptr);
    LanternAudio::CDAudioSession::sharedSession()->reset();
    LoopbackDevice::uninstall();
    std::string command = "rm -rf '" + m_folder + "'";
    if (system(command.c_str()) != 0)
        ADD_FAILURE() << "could not remove " << m_folder;
    SceneTest::TearDown();
}

std::string AudioTest::tone(const std::string& name, const Tone& tone)
{
    const std::string file = path(name);
    // The path is returned even when the write fails, after the failure is recorded.
    EXPECT_TRUE(writeTone(file, tone)) << file;
    return file;
}

ALCdevice* AudioTest::device()
{
    // Until the manager is initialised there is no device and no player.
    if (LanternAudio::CDAudioManager::sharedManagerState() != LanternAudio::kAMStateInitialised)
        return nullptr;
    return LanternAudio::CDAudioManager::sharedManager()->soundEngine()->openALDevice();
}

std::vector<LanternAudio::CDAudioPlayer*> AudioTest::players()
{
    std::vector<LanternAudio::CDAudioPlayer*> found;
    if (LanternAudio::CDAudioManager::sharedManagerState() != LanternAudio::kAMStateInitialised)
        return found;
    LanternAudio::CDAudioManager* manager = LanternAudio::CDAudioManager::sharedManager();
    // Channels are visited from kASC_Left to kASC_Right, and only those with a player are
    // included.
    for (int channel = LanternAudio::kASC_Left; channel <= LanternAudio::kASC_Right; ++channel) {
        LanternAudio::CDLongAudioSource* source = manager->audioSourceForChannel(channel);
        if (source && source->audioSourcePlayer())
            found.push_back(source->audioSourcePlayer());
    }
    return found;
}

void AudioTest::catchUpFeeders()
{
    for (LanternAudio::CDAudioPlayer* player : players())
        EXPECT_TRUE(player->waitUntilFed(kHangSeconds)) << "a music feeder hung";
}

void AudioTest::frame()
{
    tick(1.0f / kFramesPerSecond);
    hear(1.0 / kFramesPerSecond);
}

void AudioTest::hear(double seconds)
{
    // Real-time tests and tests without an initialised device render nothing.
    ALCdevice* rendered = m_realTime ? nullptr : device();
    if (!rendered)
        return;
    const int block = LoopbackDevice::kRate / kFramesPerSecond;
    // The duration is rounded to the nearest sample count and rendered in blocks of at most one
    // frame, the last block shorter.
    for (long long left = static_cast<long long>(seconds * LoopbackDevice::kRate + 0.5); left > 0; left -= block) {
        // Waiting for the music feeders before and after each block keeps streamed buffers filled
        // when the sound is rendered.
        catchUpFeeders();
        const int frames = static_cast<int>(std::min<long long>(left, block));
        if (m_heard.size() > kMostHeardSeconds * LoopbackDevice::kRate) {
            std::vector<short> scratch;
            LoopbackDevice::render(rendered, frames, &scratch);
        } else {
            LoopbackDevice::render(rendered, frames, &m_heard);
        }
        catchUpFeeders();
    }
}

bool AudioTest::framesUntil(const std::function<bool()>& done, double limitSeconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        // The condition is checked before each frame, so one that already holds returns true
        // without any frame.
        if (std::chrono::steady_clock::now() > limit)
            return false;
        frame();
        // Time for the threads a condition may wait on (loaders, the start).
        usleep(m_realTime ? 2000 : 200);
    }
    return true;
}

}
