/*
 * Drives the Linux platform loop from end to end: TestApplication launches a director on the
 * headless view, and CCFrameLoop ticks it through CCDirectorCaller on a fixed-step clock.
 * FrameScript changes scenes from scheduler updates and checks on each frame that the autorelease
 * pool was drained. The fixture installs the clock before start-up; in TearDown, if a caller still
 * exists, it ends the director and runs one more main loop so the purge happens, then destroys the
 * caller. Other tests cover frame limits, real-time ticks, a failed launch, frame tasks, quit
 * events, and how the caller turns an animation interval into a count of sixtieths of a second.
 */
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "DirectorTestSupport.h"
#include "platform/CCFixedStepClock.h"
#include "platform/CCFrameClock.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFrameEventSource.h"
#include "platform/linux/CCFrameLoop.h"
#include "support/HeadlessGL.h"
#include "support/LifetimeProbe.h"

using namespace lantern;
using lantern_test::CallLog;
using lantern_test::LoggingScene;

namespace {

// The same value serves as the director's animation interval and as the clock's step, so every
// measured delta equals it exactly.
const double kFixedDt = 1.0 / 30;

// Runs a script of scene changes from the scheduler, one entry per frame number, and checks
// on every frame what the frame before left behind.
class FrameScript : public CCObject
{
public:
    std::map<unsigned int, std::function<void()>> actions;
    std::vector<float> deltas;
    CallLog* destroyed = nullptr;
    unsigned int frame = 0;
    unsigned int poolLeaks = 0;

    void update(float dt) override
    {
        // frame counts from 1, so the first update has no earlier probe to check.
        ++frame;
        deltas.push_back(dt);
        // The probe of the frame before must be gone: one drain per frame.
        const std::string previous = "probe " + std::to_string(frame - 1);
        // The last destroyed entry must be the previous frame's probe. An empty log or another
        // name means that frame's drain did not happen, and the frame is counted as a leak.
        if (frame > 1 && (destroyed->empty() || destroyed->back() != previous))
        {
            ++poolLeaks;
        }
        // The probe is created before the frame's action runs, so a scene change in the action
        // still leaves one probe per frame.
        lantern_test::LifetimeProbe::create("probe " + std::to_string(frame), destroyed);
        auto action = actions.find(frame);
        if (action != actions.end())
        {
            action->second();
        }
    }
};

// Binds the headless view, sets 1/30 s frames and runs the first scene.
class TestApplication : public CCApplication
{
public:
    std::function<CCScene*()> firstScene;
    bool launches = true;

    bool applicationDidFinishLaunching() override
    {
        // Returning false tells the application that launching failed, so the director is never
        // given a scene.
        if (!launches)
        {
            return false;
        }
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(CCEGLView::sharedOpenGLView());
        director->setAnimationInterval(kFixedDt);
        director->runWithScene(firstScene());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Input that closes the window on one tick, as a player would.
class QuitOnTick : public CCFrameEventSource
{
public:
    explicit QuitOnTick(unsigned int tick) : m_tick(tick) {}

    const std::vector<SDL_Event>& eventsForTick() override
    {
        m_events.clear();
        // m_ticks counts calls: only the m_tick-th call returns a single SDL_QUIT, and every other
        // call returns an empty list. The returned reference is valid until the next call clears
        // the vector.
        if (++m_ticks == m_tick)
        {
            SDL_Event event = {};
            event.type = SDL_QUIT;
            m_events.push_back(event);
        }
        return m_events;
    }

private:
    unsigned int m_tick;
    unsigned int m_ticks = 0;
    std::vector<SDL_Event> m_events;
};

class FrameLoop : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The clock is in place before start-up, so the first frame measures one step.
        CCFrameClock::install(&m_clock);
    }
    void TearDown() override
    {
        if (CCDirectorCaller::existingDirectorCaller())
        {
            // end only marks the director to finish, so the extra mainLoop is what purges it and
            // removes the caller.
            CCDirector::sharedDirector()->end();
            CCDirector::sharedDirector()->mainLoop();
        }
        CCDirectorCaller::destroy();
        CCFrameClock::install(nullptr);
    }

    CCFixedStepClock m_clock{kFixedDt};
    CallLog m_log;
};

TEST_F(FrameLoop, NinetyFixedFramesSwitchScenesAtTheNextFrameAndEndTheLoop)
{
    CallLog destroyed;
    FrameScript* script = new FrameScript();
    script->destroyed = &destroyed;
    CallLog* log = &m_log;
    script->actions[10] = [log] { CCDirector::sharedDirector()->pushScene(LoggingScene::create("B", log)); };
    script->actions[20] = [log] { CCDirector::sharedDirector()->replaceScene(LoggingScene::create("C", log)); };
    script->actions[30] = [] { CCDirector::sharedDirector()->popScene(); };
    script->actions[90] = [] { CCDirector::sharedDirector()->end(); };
    // Each change shows at the frame that follows it, after the updates.
    std::map<unsigned int, CallLog> logAtFrame;
    // operator[] adds empty functions for frames 11, 21 and 31, hence the check on previous below.
    // Each wrapped action saves the log after its frame's change, so frame f's snapshot shows what
    // frame f-1 left behind: frame 10 still shows only A, and frame 11 shows the push of B.
    for (unsigned int f : {10u, 11u, 20u, 21u, 30u, 31u})
    {
        auto previous = script->actions[f];
        script->actions[f] = [&, f, previous] {
            if (previous)
            {
                previous();
            }
            logAtFrame[f] = m_log;
        };
    }

    TestApplication app;
    app.firstScene = [&] {
        CCDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(script, 0, false);
        return LoggingScene::create("A", &m_log);
    };
    EXPECT_EQ(app.run(), 0);
    // At 60 refreshes a second, a 1/30 s interval is 2 refreshes per frame.
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 2);
    // The purged director's address may come back for its successor: its id never does.
    const unsigned int directorId = CCDirector::sharedDirector()->m_uID;

    CCFrameLoop loop;
    loop.setFixedStepClock(&m_clock);
    const unsigned int ticks = loop.run();

    // 90 drawn frames, then the tick that purged the director and stopped the loop.
    EXPECT_EQ(ticks, 91u);
    EXPECT_EQ(script->frame, 90u);
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller(), nullptr);
    EXPECT_NE(CCDirector::sharedDirector()->m_uID, directorId);
    ASSERT_EQ(script->deltas.size(), 90u);
    for (float dt : script->deltas)
    {
        // The clock steps by a fixed amount, so exact float equality holds.
        EXPECT_EQ(dt, static_cast<float>(kFixedDt));
    }
    EXPECT_EQ(script->poolLeaks, 0u);

    EXPECT_EQ(logAtFrame[10], (CallLog{"A enter", "A enterDone"}));
    EXPECT_EQ(logAtFrame[11], (CallLog{"A enter", "A enterDone", "A exitStart", "A exit", "B enter", "B enterDone"}));
    EXPECT_EQ(logAtFrame[20], logAtFrame[11]);
    const CallLog afterReplace = {"A enter", "A enterDone", "A exitStart", "A exit", "B enter", "B enterDone",
                                  "B exitStart", "B exit", "B cleanup", "B destroyed", "C enter", "C enterDone"};
    EXPECT_EQ(logAtFrame[21], afterReplace);
    EXPECT_EQ(logAtFrame[30], afterReplace);
    CallLog afterPop = afterReplace;
    for (const char* line : {"C exitStart", "C exit", "C cleanup", "C destroyed", "A enter", "A enterDone"})
    {
        afterPop.push_back(line);
    }
    EXPECT_EQ(logAtFrame[31], afterPop);
    // The final lines come from the end at frame 90, which purges the director and scene A.
    afterPop.insert(afterPop.end(), {"A exitStart", "A exit", "A cleanup", "A destroyed"});
    EXPECT_EQ(m_log, afterPop);
    script->release();
}

TEST_F(FrameLoop, AFrameLimitStopsTheLoopWithTheDirectorRunning)
{
    TestApplication app;
    app.firstScene = [&] { return LoggingScene::create("A", &m_log); };
    app.run();

    CCFrameLoop loop;
    loop.setFixedStepClock(&m_clock);
    // The limit stops the loop after 5 ticks without ending the director, so the caller remains
    // and TearDown has to end it.
    loop.setFrameLimit(5);

    EXPECT_EQ(loop.run(), 5u);
    EXPECT_EQ(CCDirector::sharedDirector()->getTotalFrames(), 5u);
    EXPECT_NE(CCDirectorCaller::existingDirectorCaller(), nullptr);
}

TEST_F(FrameLoop, RealTimeTicksRunTheDirectorToo)
{
    TestApplication app;
    app.firstScene = [&] { return LoggingScene::create("A", &m_log); };
    // With no clock installed, frames are measured in real time, so the only check on the delta is
    // that it is positive.
    CCFrameClock::install(nullptr);
    app.run();
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(1.0 / 60);

    CCFrameLoop loop;
    loop.setFrameLimit(3);

    EXPECT_EQ(loop.run(), 3u);
    EXPECT_EQ(CCDirector::sharedDirector()->getTotalFrames(), 3u);
    EXPECT_GT(CCDirector::sharedDirector()->getDeltaTime(), 0.0f);
}

TEST_F(FrameLoop, AnApplicationThatFailsToLaunchRunsNoFrame)
{
    TestApplication app;
    app.launches = false;

    EXPECT_EQ(app.run(), 0);
    CCFrameLoop loop;
    loop.setFixedStepClock(&m_clock);

    // The launch failed, so no director caller exists and the loop runs no tick.
    EXPECT_EQ(loop.run(), 0u);
    CCDirector::sharedDirector()->purgeDirector();
}

TEST_F(FrameLoop, AFrameTaskTicksBeforeTheDirectorRunsAndEndsTheLoop)
{
    // The platform's road: frames from launch, the engine started by the task at frame 4,
    // the loop ended by the task at frame 9; the director draws from frame 4 on.
    TestApplication app;
    app.firstScene = [&] { return LoggingScene::create("A", &m_log); };
    std::vector<double> steps;
    CCFrameLoop loop;
    loop.setFixedStepClock(&m_clock);
    // The task runs on every tick: on the 4th it launches the application, and on the 9th it
    // returns false. The loop reports 8 ticks, so the tick whose task stops the loop is not
    // counted. The director draws on ticks 4 to 8, giving 5 frames.
    loop.setFrameTask([&](double dt) {
        steps.push_back(dt);
        if (steps.size() == 4)
        {
            app.run();
        }
        return steps.size() < 9;
    });
    EXPECT_EQ(loop.run(), 8u);
    EXPECT_EQ(steps, std::vector<double>(9, kFixedDt));
    EXPECT_EQ(CCDirector::sharedDirector()->getTotalFrames(), 5u);

    // A director that ran and ended ends the loop too, and a frame limit holds as ever.
    unsigned int ticksAfterEnd = 0;
    CCFrameLoop ending;
    ending.setFixedStepClock(&m_clock);
    // Ending the director on the task's 3rd tick stops the loop with a count of 3.
    ending.setFrameTask([&](double) {
        if (++ticksAfterEnd == 3)
        {
            CCDirector::sharedDirector()->end();
        }
        return true;
    });
    EXPECT_EQ(ending.run(), 3u);
    CCFrameLoop limited;
    limited.setFixedStepClock(&m_clock);
    limited.setFrameLimit(6);
    limited.setFrameTask([](double) { return true; });
    EXPECT_EQ(limited.run(), 6u);
}

TEST_F(FrameLoop, AQuitEndsTheLoopBeforeTheDirectorRunsAndEndsTheDirectorOnceItDoes)
{
    // Frames on the test's clock until the quit; the limit is only a bound, should the quit
    // be lost.
    auto runUntilQuit = [this](QuitOnTick& quit, std::function<bool(double)> task) {
        CCFrameLoop loop;
        loop.setFixedStepClock(&m_clock);
        loop.setFrameLimit(100);
        loop.setEventSource(&quit);
        loop.setFrameTask(std::move(task));
        return loop.run();
    };

    // Before the engine starts (the platform's screens), the quit's tick runs no task.
    QuitOnTick early(3);
    unsigned int tasks = 0;
    // The quit arrives on the 3rd tick, which runs no task, so 2 tasks and 2 ticks are counted.
    EXPECT_EQ(runUntilQuit(early,
                           [&](double) {
                               ++tasks;
                               return true;
                           }),
              2u);
    EXPECT_EQ(tasks, 2u);

    // Once the director runs, the quit ends it and the loop goes with it.
    TestApplication app;
    app.firstScene = [&] { return LoggingScene::create("A", &m_log); };
    QuitOnTick late(5);
    unsigned int ticks = 0;
    // The application starts on tick 2, and the quit on tick 5 ends the director, which purges it
    // and removes the caller along with stopping the loop.
    EXPECT_EQ(runUntilQuit(late,
                           [&](double) {
                               if (++ticks == 2)
                               {
                                   app.run();
                               }
                               return true;
                           }),
              5u);
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller(), nullptr);
}

TEST(DirectorCaller, FrameIntervalCountsSixtiethsOfASecond)
{
    struct Case
    {
        double seconds;
        int interval;
        double period;
    };
    // The interval is the number of whole sixtieths in the seconds, so 1/120 s rounds down to 0,
    // while the tick period never drops below one refresh of 1/60 s.
    const Case cases[] = {
        {1.0 / 30, 2, 2.0 / 60},
        {1.0 / 60, 1, 1.0 / 60},
        {0.5, 30, 0.5},
        // Below one refresh the link still fires on every refresh.
        {1.0 / 120, 0, 1.0 / 60},
    };
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    // A new caller starts at an interval of 1 with no display link.
    EXPECT_EQ(caller->getInterval(), 1);
    EXPECT_FALSE(caller->hasDisplayLink());
    for (const Case& c : cases)
    {
        const unsigned int generation = caller->getLinkGeneration();
        caller->setAnimationInterval(c.seconds);
        EXPECT_EQ(caller->getInterval(), c.interval) << c.seconds;
        EXPECT_DOUBLE_EQ(caller->getTickPeriod(), c.period) << c.seconds;
        // Every change of interval builds a new display link, which the changed generation number
        // shows.
        EXPECT_NE(caller->getLinkGeneration(), generation);
        EXPECT_TRUE(caller->hasDisplayLink());
    }
    CCDirectorCaller::destroy();
}

TEST(DirectorCaller, IntervalsOutOfRangeAreRefused)
{
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    caller->setAnimationInterval(0.5);
    // A negative value, one too large, and NaN are each refused, so the interval stays at the 30
    // sixtieths set by 0.5 s.
    for (double seconds : {-1.0, 1e12, std::numeric_limits<double>::quiet_NaN()})
    {
        caller->setAnimationInterval(seconds);
        EXPECT_EQ(caller->getInterval(), 30) << seconds;
    }
    CCDirectorCaller::destroy();
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller(), nullptr);
}

TEST(DirectorCaller, TheDirectorReachesTheCallerThroughTheApplication)
{
    struct IdleApplication : CCApplication
    {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    IdleApplication app;
    // Constructing the application makes it the shared application.
    EXPECT_EQ(CCApplication::sharedApplication(), &app);

    CCDirector::sharedDirector()->setAnimationInterval(0.25);

    // The director passes its 0.25 s interval through the application to the caller, which stores
    // it as 15 sixtieths.
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 15);
    CCDirector::sharedDirector()->purgeDirector();
    // Purging the director also destroys the caller.
    EXPECT_EQ(CCDirectorCaller::existingDirectorCaller(), nullptr);
}

}
