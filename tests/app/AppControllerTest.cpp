/*
 * Checks how AppController turns SDL window and application events into life-cycle changes. Those
 * changes are pausing and resuming the director, slowing and restoring the director caller's
 * interval, calling the application's background and foreground hooks, and forwarding to the
 * platform delegate and the statistics facade. The fixture starts a scene with a 1/30 s animation
 * interval so that a director caller exists, and destroys that caller again after each test.
 * handleEvent returns whether an event counted as a life-cycle event. Recorders keep each call as
 * a string, so every test compares exact sequences.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "AppController.h"
#include "CCDirector.h"
#include "InfoPlist.h"
#include "PlatformServices.h"
#include "StatisticsDelegate.h"
#include "TalvokDelegate.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCPlatformPaths.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

class RecordingApplication : public CCApplication
{
public:
    std::vector<std::string> calls;

    // Launching succeeds without starting any game.
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

// Only type and window.event are set; the rest of the event stays zero.
SDL_Event windowEvent(Uint8 kind)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

// A running director (its display link made through the application) and a controller.
class AppControllerTest : public lantern_test::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Setting the interval gives the director its caller; 2 is the interval the focus test
        // expects back once focus returns.
        director()->setAnimationInterval(1.0 / 30);
        ASSERT_NE(CCDirectorCaller::existingDirectorCaller(), nullptr);
    }

    void TearDown() override
    {
        SceneTest::TearDown();
        // Destroyed after the scene so the next test's SetUp builds a fresh caller.
        CCDirectorCaller::destroy();
    }

    RecordingApplication application;
    AppController controller;
};

TEST_F(AppControllerTest, LosingTheFocusPausesTheDirectorAndRegainingItResumes)
{
    EXPECT_TRUE(controller.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_TRUE(director()->isPaused());
    // While unfocused the caller runs at interval 15; focus changes never reach the application
    // hooks.
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller()->getInterval(), 15);

    EXPECT_TRUE(controller.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller()->getInterval(), 2);
    EXPECT_TRUE(application.calls.empty());
}

TEST_F(AppControllerTest, MinimisingAndRestoringReachTheApplicationsBackgroundHooks)
{
    // Minimise and restore call the background and foreground hooks and leave the director
    // running.
    EXPECT_TRUE(controller.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED)));
    EXPECT_TRUE(controller.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED)));
    EXPECT_EQ(application.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(director()->isPaused());
}

TEST_F(AppControllerTest, OtherEventsAreNoLifeCycleChange)
{
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(controller.handleEvent(key));
    // Window events other than focus, minimise and restore return false; a low-memory event counts
    // as life-cycle but reaches neither the hooks nor the pause.
    EXPECT_FALSE(controller.handleEvent(windowEvent(SDL_WINDOWEVENT_MOVED)));
    EXPECT_FALSE(controller.handleEvent(windowEvent(SDL_WINDOWEVENT_RESIZED)));
    SDL_Event lowMemory = {};
    lowMemory.type = SDL_APP_LOWMEMORY;
    EXPECT_TRUE(controller.handleEvent(lowMemory));
    EXPECT_TRUE(application.calls.empty());
    EXPECT_FALSE(director()->isPaused());
}

TEST_F(AppControllerTest, EventsAfterTheDirectorEndedReachNothing)
{
    // With no director caller, the same events change nothing; their return values are not checked
    // here.
    CCDirectorCaller::destroy();
    controller.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    controller.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(application.calls.empty());
    EXPECT_FALSE(director()->isPaused());
}

TEST_F(AppControllerTest, WindowEventsReachTheControllerAsSDLQueuesThem)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event minimised = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    SDL_PushEvent(&minimised);
    // Flushing removes the event without any poll, so the background call must have been made when
    // the event was pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(application.calls, (std::vector<std::string>{"background"}));
}

// The platform delegate and the statistics facade record what reaches them.
std::vector<std::string> s_heard;

// Records each delegate hook into s_heard with a "delegate" prefix.
class RecordingDelegate : public TalvokDelegate
{
public:
    void applicationWillResignActive() override { s_heard.push_back("delegate resign"); }
    void applicationDidBecomeActive() override { s_heard.push_back("delegate active"); }
    void applicationDidEnterBackground() override { s_heard.push_back("delegate background"); }
    void applicationWillEnterForeground() override { s_heard.push_back("delegate foreground"); }
    void applicationWillTerminate() override { s_heard.push_back("delegate terminate"); }
};

// Overrides no foreground hook, and the restored case expects the statistics to hear nothing.
class RecordingStatistics : public StatisticsDelegate
{
public:
    void applicationWillResignActive() override { s_heard.push_back("statistics resign"); }
    void applicationDidBecomeActive() override { s_heard.push_back("statistics active"); }
    void applicationDidEnterBackground() override { s_heard.push_back("statistics background"); }
    void applicationWillTerminate() override { s_heard.push_back("statistics terminate"); }
};

struct ForwardCase
{
    const char* name;
    SDL_Event event;
    std::vector<std::string> heard;
};

SDL_Event appEvent(Uint32 type)
{
    SDL_Event event = {};
    event.type = type;
    return event;
}

TEST_F(AppControllerTest, LifeCycleEventsReachThePlatformDelegateAndTheStatisticsFacade)
{
    // A per-process bundle whose Info.plist names RecordingDelegate as Platform_Type, so the
    // delegate comes from the factory registered below.
    const std::filesystem::path bundle = std::filesystem::temp_directory_path() / ("app-controller-bundle-" + std::to_string(getpid()));
    std::filesystem::create_directories(bundle);
    std::ofstream(bundle / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>Platform_Type</key><string>RecordingDelegate</string></dict></plist>\n";
    CCPlatformPaths::setBundleRoot(bundle.string());
    // Dropping the cached plist makes the next read take the file under the new bundle root.
    InfoPlist::purgeApplicationPlist();
    TalvokDelegate::registerClass("RecordingDelegate", [] { return std::make_unique<RecordingDelegate>(); });
    RecordingStatistics statistics;
    // Only the statistics slot is filled; the other services are null.
    PlatformServices::install(nullptr, &statistics, nullptr, nullptr);

    // In each case the delegate hears before the statistics; low memory reaches neither, and
    // terminating reaches only the statistics.
    const ForwardCase cases[] = {
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {"delegate resign", "statistics resign"}},
        {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {"delegate active", "statistics active"}},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), {"delegate background", "statistics background"}},
        {"restored: not the statistics", windowEvent(SDL_WINDOWEVENT_RESTORED), {"delegate foreground"}},
        {"memory warning: the game only", appEvent(SDL_APP_LOWMEMORY), {}},
        {"terminating: the statistics only", appEvent(SDL_APP_TERMINATING), {"statistics terminate"}},
    };
    for (const ForwardCase& c : cases)
    {
        s_heard.clear();
        EXPECT_TRUE(controller.handleEvent(c.event)) << c.name;
        EXPECT_EQ(s_heard, c.heard) << c.name;
    }
    // Across all cases, only minimise and restore reached the application's own hooks.
    EXPECT_EQ(application.calls, (std::vector<std::string>{"background", "foreground"}));

    // Undoes every global change so later tests see no bundle root, delegate or statistics facade.
    PlatformServices::reset();
    TalvokDelegate::purgeInstances();
    CCPlatformPaths::reset();
    InfoPlist::purgeApplicationPlist();
    std::filesystem::remove_all(bundle);
}

}
