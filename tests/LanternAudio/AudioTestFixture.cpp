#include "AudioTestFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "LanternAudio/CDAudioManager.h"
#include "LanternAudio/CDAudioSession.h"
#include "LanternAudio/SimpleAudioEngine.h"
#include "support/CCNotificationCenter.h"

using lantern::SEL_CallFuncO;

namespace lantern_test {

namespace {

const std::thread::id s_mainThread = std::this_thread::get_id();

}

NoticeCounter::NoticeCounter(const char* name)
{
    lantern::CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(NoticeCounter::onNotice), name, nullptr);
}

NoticeCounter::~NoticeCounter()
{
    lantern::CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

void NoticeCounter::onNotice(lantern::CCObject*)
{
    ++count;
    if (std::this_thread::get_id() != s_mainThread)
        ++offMainThread;
}

void AudioTest::useDriver(const char* drivers)
{
    // OpenAL Soft reads its configuration once, at the first device it opens.
    setenv("ALSOFT_DRIVERS", drivers, 0);
}

void AudioTest::SetUp()
{
    SceneTest::SetUp();
    useDriver("null");
    char folder[] = "/tmp/lantern-audio-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    LanternAudio::CDAudioSession::sharedSession()->reset();
}

void AudioTest::TearDown()
{
    LanternAudio::SimpleAudioEngine::end();
    LanternAudio::CDAudioManager::configure(LanternAudio::kAMM_FxPlusMusicIfNoOtherAudio);
    LanternAudio::CDAudioManager::setReactivationSleep(nullptr);
    LanternAudio::CDAudioSession::sharedSession()->reset();
    std::string command = "rm -rf '" + m_folder + "'";
    if (system(command.c_str()) != 0)
        ADD_FAILURE() << "could not remove " << m_folder;
    SceneTest::TearDown();
}

std::string AudioTest::tone(const std::string& name, const Tone& tone)
{
    const std::string file = path(name);
    EXPECT_TRUE(writeTone(file, tone)) << file;
    return file;
}

bool AudioTest::framesUntil(const std::function<bool()>& done, double limitSeconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        tick(1.0f / 60);
        usleep(2000);
    }
    return true;
}

}
