// The audio manager: modes and their session categories, the notice of its creation,
// interruptions and the reactivation cycle, the lost-context notice, background music with its
// completion listeners, and the resign handling; on the loopback device but for the music
// that plays on in real time without frames.

#include <sndfile.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "AudioTestFixture.h"
#include "LanternAudio/CDAudioManager.h"
#include "support/CCNotificationCenter.h"

using namespace LanternAudio;
using lantern_test::AudioTest;
using lantern_test::NoticeCounter;
using lantern_test::Tone;
using lantern::SEL_CallFunc;
using lantern::SEL_CallFuncO;

namespace {

// Each helper call goes through sharedManager, so the first call in a case is the one that creates
// the manager and posts its notice.
class ManagerTest : public AudioTest
{
protected:
    CDAudioManager* manager() { return CDAudioManager::sharedManager(); }
    CDAudioSession* session() { return CDAudioSession::sharedSession(); }

    // Writes a 16-bit WAV tone of the given length under the case's folder and returns its path;
    // the same name written again goes to the same file.
    std::string music(const char* name = "music.wav", double seconds = 2.0)
    {
        return tone(name, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, seconds, 440, 0.3});
    }
};

// On the null driver, whose mixer runs on a thread of its own in real time: what is asserted
// holds however the threads are scheduled, and the waits' limits only stop a broken case.
class RealTimeMusicTest : public ManagerTest
{
protected:
    // Set in the constructor so the fixture already sees it when SetUp picks the driver.
    RealTimeMusicTest() { m_realTime = true; }

    // Waits without frames, as a stalled main thread does, until the condition holds.
    static bool stalledUntil(const std::function<bool()>& done)
    {
        // The limit is on the steady clock, so clock changes cannot stretch or cut it; the loop
        // polls every 2 ms and calls neither frame nor tick, so only the engine's own threads can
        // move the sound on.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHangSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            usleep(2000);
        }
        return true;
    }
};

}

TEST_F(ManagerTest, ModesChooseTheCategoryAndWhetherMusicPlays)
{
    struct Case
    {
        int mode;
        bool otherAudio;
        const char* category;
        bool willPlay;
        const char* log;
    };
    // Mode 2 depends on other audio: shared when it plays, exclusive when it does not. Mode 9 is
    // expected to fall back to the shared case with other audio playing, the same as mode 2 with
    // other audio. The log texts keep their own one or two leading spaces.
    const Case cases[] = {
        {0, false, CDAudioSession::kCategoryAmbient, false, " Audio will be shared"},
        {1, true, CDAudioSession::kCategorySoloAmbient, true, "  Audio will be exclusive"},
        {2, false, CDAudioSession::kCategorySoloAmbient, true, " Other audio is not playing audio will be exclusive"},
        {2, true, CDAudioSession::kCategoryAmbient, false, " Other audio is playing audio will be shared"},
        {3, true, CDAudioSession::kCategoryPlayback, true, "  Media playback mode, audio will be exclusive"},
        {4, false, CDAudioSession::kCategoryPlayAndRecord, true, "  Play and record mode, audio will be exclusive"},
        {9, true, CDAudioSession::kCategoryAmbient, false, " Other audio is playing audio will be shared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The other-audio flag is set before the mode, because the mode reads it when it chooses
        // the category.
        session()->setOtherAudioPlaying(c.otherAudio);
        ::testing::internal::CaptureStdout();
        manager()->setMode(c.mode);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(session()->category(), c.category);
        EXPECT_EQ(manager()->willPlayBackgroundMusic(), c.willPlay);
        // The prefix and the trailing newline are part of the search, so the whole log line must
        // match and not just a fragment of it.
        EXPECT_NE(log.find(std::string("LanternAudio::CDAudioManager -") + c.log + "\n"), std::string::npos) << log;
    }
}

TEST_F(ManagerTest, CreationPostsItsNoticeOnceAndEndBuildsAnew)
{
    // Created before the first sharedManager call, so the counter is already observing when the
    // creation notice is posted.
    NoticeCounter initialised("kCDN_AudioManagerInitialised");
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateUninitialised);
    CDAudioManager* first = manager();
    EXPECT_EQ(manager(), first);
    EXPECT_EQ(initialised.count, 1);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateInitialised);
    EXPECT_TRUE(first->soundEngine()->functioning());
    EXPECT_FALSE(session()->isActive());  // creation does not activate the session
    CDAudioManager::end();
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateUninitialised);
    // After end, configure alone builds a new manager in the given mode, and that posts a second
    // notice.
    CDAudioManager::configure(kAMM_FxOnly);
    EXPECT_EQ(manager()->mode(), kAMM_FxOnly);
    EXPECT_EQ(initialised.count, 2);
}

TEST_F(ManagerTest, InterruptionDropsTheContextAndItsEndRestoresIt)
{
    CDSoundEngine* engine = manager()->soundEngine();
    // The session is activated first, so the interruption has an active session and a current
    // context to drop.
    manager()->audioSessionSetActive(true);
    session()->beginInterruption();
    EXPECT_TRUE(manager()->interrupted());
    EXPECT_FALSE(session()->isActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // A second begin while already interrupted must change nothing; the single end below still
    // restores everything.
    session()->beginInterruption();  // once only
    session()->endInterruption();
    EXPECT_FALSE(manager()->interrupted());
    EXPECT_TRUE(session()->isActive());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    // A play after the restore proves the restored context works: it must return neither no-source
    // nor not-played.
    short data[64] = {};
    ASSERT_TRUE(engine->loadBufferFromData(0, data, AL_FORMAT_MONO16, sizeof(data), 44100));
    const ALuint played = engine->playSound(0, 0, 1, 0, 1, false);
    EXPECT_NE(played, kCDNoSourceAvailable);
    EXPECT_NE(played, kCDEffectNotPlayed);
}

TEST_F(ManagerTest, ReactivationRetriesUpToTenTimesWithTheSleepBetween)
{
    struct Case
    {
        int failures;
        int sleeps;
        bool active;
    };
    // Each failed activation costs one 0.5 s sleep, handed to the hook instead of really waited.
    // Three failures give three sleeps and the fourth try succeeds; eleven failures use up all ten
    // sleeps and leave the session inactive.
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {3, 3, true}, {10, 10, true}, {11, 10, false}};
    // The manager is created before the loop, so the session's interruptions reach a manager that
    // handles them.
    manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        std::vector<double> slept;
        CDAudioManager::setReactivationSleep([&slept](double seconds) { slept.push_back(seconds); });
        session()->beginInterruption();
        session()->failNextActivations(c.failures);
        ::testing::internal::CaptureStdout();
        session()->endInterruption();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(static_cast<int>(slept.size()), c.sleeps);
        for (double seconds : slept)
            EXPECT_EQ(seconds, 0.5);
        EXPECT_EQ(session()->isActive(), c.active);
        EXPECT_EQ(log.find("will try wait-try cycle") != std::string::npos, c.failures > 0);
        // Clears any failures the cycle left unused, so the next case and the teardown start
        // without them.
        session()->failNextActivations(0);
    }
}

TEST_F(ManagerTest, PlayWithoutAContextPostsTheNoticeAndTheManagerRestoresIt)
{
    NoticeCounter badContext("kCDN_BadAlContext");
    CDSoundEngine* engine = manager()->soundEngine();
    short data[64] = {};
    ASSERT_TRUE(engine->loadBufferFromData(0, data, AL_FORMAT_MONO16, sizeof(data), 44100));
    // The interruption drops the context; the play below then finds none, posts the bad-context
    // notice, and the manager's handling of that notice brings the context back.
    session()->beginInterruption();
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kCDNoSourceAvailable);
    EXPECT_EQ(badContext.count, 1);
    EXPECT_FALSE(manager()->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), kCDNoSourceAvailable);
}

TEST_F(ManagerTest, MusicIsRefusedWhileOtherAudioPlaysButEffectsStillPlay)
{
    session()->setOtherAudioPlaying(true);
    ::testing::internal::CaptureStdout();
    manager()->playBackgroundMusic(music(), false);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("play bgm aborted because audio is not exclusive or sound is muted"), std::string::npos);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // Refused playback still loads the file: the channel's state is 1.
    EXPECT_EQ(manager()->backgroundMusic()->state(), 1);  // loaded all the same
    short data[64] = {};
    ASSERT_TRUE(manager()->soundEngine()->loadBufferFromData(0, data, AL_FORMAT_MONO16, sizeof(data), 44100));
    EXPECT_LT(manager()->soundEngine()->playSound(0, 0, 1, 0, 1, false), kCDEffectNotPlayed);
}

TEST_F(ManagerTest, MusicPlaysPausesResumesAndRestartsWithoutReloading)
{
    const std::string file = music();
    manager()->playBackgroundMusic(file, false);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    CDLongAudioSource* channel = manager()->backgroundMusic();
    CDAudioPlayer* player = channel->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->numberOfLoops(), 0);
    // Waits until more than 50 ms have been heard, so the paused position is not zero.
    ASSERT_TRUE(framesUntil([player] { return player->currentTime() > 0.05; }));

    manager()->pauseBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    const double pausedAt = player->currentTime();
    // Six frames while paused: the time must not move at all.
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_EQ(player->currentTime(), pausedAt);
    manager()->resumeBackgroundMusic();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_GE(player->currentTime(), pausedAt);

    ::testing::internal::CaptureStdout();
    // The same file asked for again, now looping: no "Loading new audio source" line may appear,
    // the player must be the same object, and its loop count turns from 0 to -1.
    manager()->playBackgroundMusic(file, true);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("Loading new audio source"), std::string::npos);
    EXPECT_EQ(channel->audioSourcePlayer(), player);
    EXPECT_LT(player->currentTime(), pausedAt + 0.05);
    EXPECT_EQ(player->numberOfLoops(), -1);

    manager()->stopBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    // Resume after a stop must leave the music stopped, because only a pause can be resumed.
    manager()->resumeBackgroundMusic();  // stopped is not paused
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    // A different file loads a new source on the same channel, and the channel reports that file's
    // path.
    manager()->playBackgroundMusic(music("other.wav"), false);
    EXPECT_NE(channel->audioSourcePlayer(), nullptr);
    EXPECT_EQ(channel->audioSourceFilePath(), path("other.wav"));
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

TEST_F(RealTimeMusicTest, MusicPlaysToItsEndWithoutFramesAndTheNextFramesTellItOnceOnTheMainThread)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    int finished = 0;
    int offMainThread = 0;
    // Records each call and whether it ran off the main thread; the end must be reported only from
    // a frame.
    manager()->setBackgroundMusicCompletionListener([&] {
        ++finished;
        if (std::this_thread::get_id() != mainThread)
            ++offMainThread;
    });
    // A second at 44.1 kHz: longer than the queue, so it is heard to its end only when it is
    // fed while no frame runs.
    manager()->playBackgroundMusic(music("one.wav", 1.0), false);
    CDAudioPlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    // No frame runs while this waits, so the end can be reached only if the feeder keeps filling
    // the queue on its own.
    ASSERT_TRUE(stalledUntil([player] { return player->currentTime() >= 1.0; }));
    // The time stops at exactly the file's one second and does not run past it.
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());  // told by a frame only
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(framesUntil([this] { return !manager()->isBackgroundMusicPlaying(); }));
    // Extra ticks after the stop give a repeated completion the chance to be counted.
    for (int i = 0; i < 10; ++i)
        tick(1.0f / 60);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(offMainThread, 0);
    // After the end is reported, the player's time is back at zero.
    EXPECT_EQ(player->currentTime(), 0.0);
}

TEST_F(RealTimeMusicTest, LoopedMusicPlaysOnThroughAMainThreadStall)
{
    // A quarter second looped: four loops outlast the queue, so the feeder refilled it while
    // the main thread was held.
    manager()->playBackgroundMusic(music("loop.wav", 0.25), true);
    CDAudioPlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    // A wrap is counted each time the time drops below the previous reading; four wraps of a
    // quarter second mean about a second heard with no frame.
    int wraps = 0;
    double previous = 0;
    ASSERT_TRUE(stalledUntil([&] {
        const double now = player->currentTime();
        if (now < previous)
            ++wraps;
        previous = now;
        return wraps >= 4;
    }));
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_EQ(player->numberOfLoops(), -1);
}

TEST_F(ManagerTest, ChannelWhoseFileDidNotOpenAnswersEveryCallAsANoOp)
{
    ::testing::internal::CaptureStdout();
    manager()->playBackgroundMusic(path("absent.ogg"), true);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Error initialising audio player"), std::string::npos);
    CDLongAudioSource* channel = manager()->backgroundMusic();
    EXPECT_EQ(channel->audioSourcePlayer(), nullptr);
    EXPECT_EQ(channel->state(), 1);
    manager()->pauseBackgroundMusic();
    manager()->resumeBackgroundMusic();
    manager()->rewindBackgroundMusic();
    channel->setVolume(0.5f);
    channel->setMute(true);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(channel->volume(), 0.5f);
}

namespace {

// Counts the calls of its selector, as a script-side listener object would.
class CompletionTarget : public lantern::CCObject
{
public:
    // Target of the selector listener; it counts its own calls.
    void onFinished() { ++calls; }
    int calls = 0;
};

// Counts the hits of part in text; the search resumes one character past each hit, so overlapping
// hits are counted too.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}

TEST_F(ManagerTest, MusicEndCallsTheSelectorOnItsListenerBesideTheFunction)
{
    CompletionTarget target;
    int functionCalls = 0;
    manager()->setBackgroundMusicCompletionListener([&functionCalls] { ++functionCalls; });
    // Setting an object listener keeps the function listener, so a single music end must reach
    // both of them once.
    manager()->setBackgroundMusicCompletionListener(&target, callfunc_selector(CompletionTarget::onFinished));
    manager()->playBackgroundMusic(music("short.wav", 0.2), false);
    ASSERT_TRUE(framesUntil([&target] { return target.calls > 0; }));
    for (int i = 0; i < 10; ++i)
        tick(1.0f / 60);
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(functionCalls, 1);

    // Cleared, the listener hears nothing of the next end.
    manager()->setBackgroundMusicCompletionListener(nullptr, nullptr);
    manager()->playBackgroundMusic(music("short.wav", 0.2), false);
    ASSERT_TRUE(framesUntil([&functionCalls] { return functionCalls > 1; }));
    EXPECT_EQ(target.calls, 1);
}

TEST_F(ManagerTest, ResignAndReturnFollowTheBehaviour)
{
    struct Case
    {
        int behaviour;
        bool playingWhileResigned;
        bool systemPaused;
        bool playingOnReturn;
    };
    // With DoNothing the music plays on through the resign, PauseAndResume pauses it by the system
    // and resumes it on return, and Stop leaves it stopped even after the return.
    const Case cases[] = {
        {kAMRB_DoNothing, true, false, true},
        {kAMRB_PauseAndResume, false, true, true},
        {kAMRB_Stop, false, false, false},
    };
    // Written once: music copied over in place as it loops may end at its next pass.
    const std::string track = music();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Passing false leaves the application notices unobserved, so only the direct calls below
        // drive the resign and the return.
        manager()->setResignBehavior(c.behaviour, false);
        EXPECT_EQ(manager()->resignBehavior(), c.behaviour);
        manager()->playBackgroundMusic(track, true);
        CDLongAudioSource* channel = manager()->backgroundMusic();
        CDAudioPlayer* player = channel->audioSourcePlayer();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(framesUntil([player] { return player->currentTime() > 0.05; }));

        ::testing::internal::CaptureStdout();
        manager()->applicationWillResignActive();
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("LanternAudio::CDAudioManager - handled resign active\n"), std::string::npos) << log;
        EXPECT_TRUE(manager()->resigned());
        // The resign switches the category to ambient whatever the behaviour.
        EXPECT_EQ(session()->category(), CDAudioSession::kCategoryAmbient);
        EXPECT_EQ(manager()->isBackgroundMusicPlaying(), c.playingWhileResigned);
        EXPECT_EQ(channel->systemPaused(), c.systemPaused);
        // The second channel held nothing, so it was not playing.
        EXPECT_FALSE(manager()->audioSourceForChannel(kASC_Right)->systemPaused());
        if (c.systemPaused) {
            // The recorded pause position is past the 50 ms already heard, and it matches the
            // player's time within a millisecond.
            EXPECT_GT(channel->systemPauseLocation(), 0.05);
            EXPECT_NEAR(channel->systemPauseLocation(), player->currentTime(), 0.001);
        }
        // Kept so the return can be checked to go on from this point and not from the start.
        const double resignedAt = player->currentTime();

        ::testing::internal::CaptureStdout();
        manager()->applicationDidBecomeActive();
        log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("LanternAudio::CDAudioManager - audio manager handled become active\n"), std::string::npos);
        EXPECT_FALSE(manager()->resigned());
        EXPECT_EQ(session()->category(), CDAudioSession::kCategorySoloAmbient);  // the mode again
        EXPECT_EQ(manager()->isBackgroundMusicPlaying(), c.playingOnReturn);
        EXPECT_FALSE(channel->systemPaused());
        if (c.systemPaused) {
            EXPECT_GE(player->currentTime(), resignedAt);  // on from where it was, not from the start
        }
        // Stopped so the next case begins with no music playing.
        manager()->stopBackgroundMusic();
    }
}

TEST_F(ManagerTest, ReturnLeavesMusicStoppedWhenAnotherApplicationTookTheAudio)
{
    manager()->setResignBehavior(kAMRB_PauseAndResume, false);
    manager()->playBackgroundMusic(music(), true);
    manager()->applicationWillResignActive();
    EXPECT_TRUE(manager()->backgroundMusic()->systemPaused());
    // Other audio starts while the application is resigned; the return applies the mode again,
    // which now chooses shared audio, so the music paused by the resign is not resumed.
    session()->setOtherAudioPlaying(true);
    manager()->applicationDidBecomeActive();
    EXPECT_FALSE(manager()->willPlayBackgroundMusic());
    EXPECT_EQ(session()->category(), CDAudioSession::kCategoryAmbient);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(ManagerTest, ReturnWithoutAResignChangesNothing)
{
    manager()->setResignBehavior(kAMRB_PauseAndResume, false);
    manager()->playBackgroundMusic(music(), true);
    // Other audio is set only after the music starts; with no resign before it, the return applies
    // nothing and the music keeps playing.
    session()->setOtherAudioPlaying(true);
    ::testing::internal::CaptureStdout();
    manager()->applicationDidBecomeActive();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("handled become active"), std::string::npos);
    EXPECT_TRUE(manager()->willPlayBackgroundMusic());  // the mode was not applied again
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

TEST_F(ManagerTest, TerminateStopsTheMusic)
{
    manager()->playBackgroundMusic(music(), true);
    ::testing::internal::CaptureStdout();
    manager()->applicationWillTerminate();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("LanternAudio::CDAudioManager - audio manager handling terminate\n"), std::string::npos);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(ManagerTest, ApplicationNoticesReachTheManagerOnlyWhenAutoHandled)
{
    lantern::CCNotificationCenter* center = lantern::CCNotificationCenter::sharedNotificationCenter();
    manager()->setResignBehavior(kAMRB_Stop, false);
    manager()->playBackgroundMusic(music(), true);
    // With automatic handling off, the posted notice must neither resign the manager nor stop the
    // music.
    center->postNotification("UIApplicationWillResignActiveNotification");
    EXPECT_FALSE(manager()->resigned());
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());

    // Asked twice, the manager still observes each notice once.
    manager()->setResignBehavior(kAMRB_Stop, true);
    // The second call with true must not observe the notices again, so each notice is handled
    // once, and the later PauseAndResume behaviour is the one used.
    manager()->setResignBehavior(kAMRB_PauseAndResume, true);
    ::testing::internal::CaptureStdout();
    center->postNotification("UIApplicationWillResignActiveNotification");
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(log, "handled resign active"), 1u);
    EXPECT_TRUE(manager()->resigned());
    EXPECT_TRUE(manager()->backgroundMusic()->systemPaused());  // the later behaviour holds
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    center->postNotification("UIApplicationDidBecomeActiveNotification");
    EXPECT_FALSE(manager()->resigned());
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());

    ::testing::internal::CaptureStdout();
    center->postNotification("UIApplicationWillTerminateNotification");
    log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(log, "handling terminate"), 1u);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    // Ended, the manager observes nothing more.
    CDAudioManager::end();
    ::testing::internal::CaptureStdout();
    center->postNotification("UIApplicationWillResignActiveNotification");
    // After end, a posted resign notice must print nothing, so the ended manager no longer
    // observes the notices.
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("handled resign active"), std::string::npos);
}
