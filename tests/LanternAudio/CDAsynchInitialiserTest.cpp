// The audio manager started asynchronously: the device opens on a thread of its own and the
// manager comes up on the main thread, once; an early sharedManager waits for the thread,
// and an end while the thread runs closes what it opened.

#include <gtest/gtest.h>

#include "AudioTestFixture.h"
#include "LanternAudio/CDAudioManager.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::NoticeCounter;

namespace {

class AsynchInitTest : public AudioTest
{
protected:
    // Frames enough for a thread that is done to be seen and finished.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            tick(1.0f / 60);
    }
};

}

TEST_F(AsynchInitTest, ManagerComesUpOnceOnTheMainThreadInTheGivenMode)
{
    NoticeCounter initialised("kCDN_AudioManagerInitialised");
    CDAudioManager::initAsynchronously(kAMM_FxOnly);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateInitialising);
    CDAudioManager::initAsynchronously(kAMM_FxOnly);  // one start at a time
    ASSERT_TRUE(framesUntil([&initialised] { return initialised.count > 0; }));
    settle();

    EXPECT_EQ(initialised.count, 1);
    EXPECT_EQ(initialised.offMainThread, 0);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateInitialised);
    CDAudioManager* manager = CDAudioManager::sharedManager();
    EXPECT_EQ(initialised.count, 1);
    EXPECT_EQ(manager->mode(), kAMM_FxOnly);
    EXPECT_FALSE(manager->willPlayBackgroundMusic());
    CDSoundEngine* engine = manager->soundEngine();
    ASSERT_TRUE(engine->functioning());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    short data[64] = {};
    ASSERT_TRUE(engine->loadBufferFromData(0, data, AL_FORMAT_MONO16, sizeof(data), 44100));
    EXPECT_LT(engine->playSound(0, 0, 1, 0, 1, false), kCDEffectNotPlayed);
}

TEST_F(AsynchInitTest, EarlySharedManagerWaitsForTheDevice)
{
    NoticeCounter initialised("kCDN_AudioManagerInitialised");
    CDAudioManager::initAsynchronously(kAMM_FxPlusMusic);
    CDAudioManager* manager = CDAudioManager::sharedManager();
    EXPECT_EQ(initialised.count, 1);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateInitialised);
    EXPECT_TRUE(manager->soundEngine()->functioning());
    EXPECT_EQ(manager->mode(), kAMM_FxPlusMusic);
    settle();
    EXPECT_EQ(initialised.count, 1);
    EXPECT_EQ(CDAudioManager::sharedManager(), manager);
}

TEST_F(AsynchInitTest, EndWhileOpeningClosesTheDeviceAndPostsNothing)
{
    NoticeCounter initialised("kCDN_AudioManagerInitialised");
    CDAudioManager::initAsynchronously(kAMM_FxPlusMusic);
    CDAudioManager::end();
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateUninitialised);
    // Long enough for a thread left running to open the device and be polled.
    framesUntil([] { return false; }, 0.5);
    EXPECT_EQ(initialised.count, 0);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);

    // The next use builds everything anew, in the mode configured last.
    CDAudioManager* manager = CDAudioManager::sharedManager();
    EXPECT_EQ(initialised.count, 1);
    EXPECT_EQ(manager->mode(), kAMM_FxPlusMusic);
    EXPECT_TRUE(manager->soundEngine()->functioning());
}

TEST_F(AsynchInitTest, StartWhileAManagerExistsOnlyConfigures)
{
    NoticeCounter initialised("kCDN_AudioManagerInitialised");
    CDAudioManager* manager = CDAudioManager::sharedManager();
    CDAudioManager::initAsynchronously(kAMM_MediaPlayback);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateInitialised);
    settle();
    EXPECT_EQ(CDAudioManager::sharedManager(), manager);
    EXPECT_EQ(initialised.count, 1);
    CDAudioManager::end();
    EXPECT_EQ(CDAudioManager::sharedManager()->mode(), kAMM_MediaPlayback);
}
