#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "AppController.h"
#include "CCDirector.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCDirectorCaller.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

class RecordingApplication : public CCApplication
{
public:
    std::vector<std::string> calls;

    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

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
        director()->setAnimationInterval(1.0 / 30);
        ASSERT_NE(CCDirectorCaller::existingDirectorCaller(), nullptr);
    }

    void TearDown() override
    {
        SceneTest::TearDown();
        CCDirectorCaller::destroy();
    }

    RecordingApplication application;
    AppController controller;
};

TEST_F(AppControllerTest, LosingTheFocusPausesTheDirectorAndRegainingItResumes)
{
    EXPECT_TRUE(controller.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_TRUE(director()->isPaused());
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller()->getInterval(), 15);

    EXPECT_TRUE(controller.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller()->getInterval(), 2);
    EXPECT_TRUE(application.calls.empty());
}

TEST_F(AppControllerTest, MinimisingAndRestoringReachTheApplicationsBackgroundHooks)
{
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
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(application.calls, (std::vector<std::string>{"background"}));
}

}
