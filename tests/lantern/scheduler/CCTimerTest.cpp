#include <gtest/gtest.h>

#include <algorithm>

#include "SchedulerTrace.h"
#include "script_support/CCSchedulerScriptHandlerEntry.h"
#include "support/TimeTable.h"

using namespace lantern;
using lantern_test::SchedulerTest;
using lantern_test::Trace;
using lantern_test::Tracer;

namespace {

struct TimerCase
{
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int frames;
    Trace expected;  // "frame: elapsed" of every call
    bool goneAtEnd;
};

class TimerScheduleTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase>
{
};

TEST_P(TimerScheduleTest, FiresOnTheExpectedFramesWithTheElapsedTime)
{
    const TimerCase& c = GetParam();
    Tracer* target = tracer("t");
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, c.interval, c.repeat, c.delay, false);
    Trace calls;
    for (int i = 1; i <= c.frames; ++i)
    {
        for (const std::string& line : frame(c.dt))
        {
            calls.push_back(std::to_string(i) + ": " + line.substr(line.find(' ') + 1));
        }
    }
    EXPECT_EQ(c.expected, calls);
    EXPECT_EQ(c.goneAtEnd, target->retainCount() == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, TimerScheduleTest,
    ::testing::Values(
        // The first frame only starts a timer; interval 0 fires every frame after it.
        TimerCase{"EveryFrame", 0.0f, kCCRepeatForever, 0.0f, 0.25f, 4, {"2: 0.25", "3: 0.25", "4: 0.25"}, false},
        // The callback gets the time since its previous call; what a late frame runs over the
        // interval counts towards the next, so the timer keeps its beat.
        TimerCase{"IntervalKeepsItsBeat", 0.5f, kCCRepeatForever, 0.0f, 0.375f, 7,
                  {"3: 0.75", "4: 0.375", "5: 0.375", "7: 0.75"}, false},
        // Delay 0.5, then every 1.0, three calls in all, then the timer is gone.
        TimerCase{"DelayThenRepeatTwice", 1.0f, 2, 0.5f, 0.25f, 20, {"3: 0.5", "7: 1", "11: 1"}, true},
        // The excess over the delay counts towards the first interval.
        TimerCase{"DelayExcessCarriesOver", 1.0f, kCCRepeatForever, 0.5f, 0.75f, 6,
                  {"2: 0.75", "3: 0.75", "5: 1.5", "6: 0.75"}, false},
        // A frame over two intervals owes two calls, which share its time; no more than the
        // repeats leave.
        TimerCase{"ALongFrameMakesEveryCallItOwes", 0.25f, 3, 0.0f, 0.625f, 4,
                  {"2: 0.3125", "2: 0.3125", "3: 0.3125", "3: 0.3125"}, true},
        TimerCase{"RepeatZeroFiresOnce", 0.5f, 0, 0.0f, 0.25f, 8, {"3: 0.5"}, true}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

// A target that counts its calls, adds up what they are given and notes when the last came.
class BeatCounter : public CCObject
{
public:
    explicit BeatCounter(const lantern_test::FrameStepper* clock) : m_clock(clock) {}

    void beat(float dt)
    {
        ++calls;
        given += dt;
        lastCall = m_clock->time();
        lastStep = m_clock->lastStep();
    }

    unsigned int calls = 0;
    double given = 0.0;
    double lastCall = 0.0;
    float lastStep = 0.0f;

private:
    const lantern_test::FrameStepper* m_clock;
};

// A timer counts its interval against time summed in double and keeps what a frame runs
// over, so n calls end within a frame of n intervals, after a delay or without one, for
// selector and script timers alike.
TEST_F(SchedulerTest, TimersCallAsOftenAsTheirIntervalsFitAndEndOnTime)
{
    lantern_test::forEachTimeCase([this](float interval, unsigned int calls, const lantern_test::FrameSteps& steps) {
        lantern_test::FrameStepper stepper(steps);
        BeatCounter* plain = new BeatCounter(&stepper);
        BeatCounter* delayed = new BeatCounter(&stepper);
        BeatCounter* script = new BeatCounter(&stepper);
        scheduler->scheduleSelector(schedule_selector(BeatCounter::beat), plain, interval, calls - 1, 0, false);
        scheduler->scheduleSelector(schedule_selector(BeatCounter::beat), delayed, interval, calls - 1,
                                    interval, false);
        const unsigned int entry = scheduler->scheduleScriptFunc(7, interval, false);
        engine->onSchedule = [&](int) {
            script->beat(interval);
            if (script->calls == calls)
            {
                scheduler->unscheduleScriptEntry(entry);
            }
        };

        scheduler->update(stepper.next());
        const double start = stepper.time();
        const double expected = static_cast<double>(interval) * calls;
        while ((plain->retainCount() > 1 || delayed->retainCount() > 1 || script->calls < calls) &&
               stepper.time() - start < expected + 1.0)
        {
            scheduler->update(stepper.next());
        }
        engine->onSchedule = nullptr;
        for (BeatCounter* counter : {plain, delayed, script})
        {
            EXPECT_EQ(counter->calls, calls);
            EXPECT_TRUE(
                lantern_test::endedWithinOneFrame(counter->lastCall - start, counter->lastStep, expected));
        }
        for (BeatCounter* counter : {plain, delayed})
        {
            // What the calls were given adds up to the time they took.
            EXPECT_NEAR(counter->given, counter->lastCall - start, 1.0e-6 * (expected + 1.0));
            EXPECT_EQ(counter->retainCount(), 1u);
            counter->release();
        }
        script->release();
        trace.clear();
        drainPool();
    });
}

TEST_F(SchedulerTest, AStallPaysAtMostAHundredCallsAndADroppedTimerNoMore)
{
    Tracer* target = tracer("t");
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0.0001f, false);
    int selfStopped = 0;
    Tracer* stopper = tracer("s");
    stopper->onTickA = [&] {
        if (++selfStopped == 3)
        {
            scheduler->unscheduleSelector(schedule_selector(Tracer::tickA), stopper);
        }
    };
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), stopper, 0.0001f, false);
    frame(0.1f);

    const Trace calls = frame(1.0f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "t.tickA 0.01"), 100);
    EXPECT_EQ(selfStopped, 3);
    // The stall's rest is dropped: the next frame owes what it holds itself.
    EXPECT_LE(frame(0.00025f).size(), 3u);
}

TEST_F(SchedulerTest, ScriptTimerFiresEveryIntervalWithoutEndingItself)
{
    CCTimer* timer = CCTimer::timerWithScriptHandler(9, 0.5f);
    EXPECT_EQ(0.5f, timer->getInterval());
    for (int i = 0; i < 6; ++i)
    {
        timer->update(0.25f);
    }
    EXPECT_EQ((Trace{"script 9 0.5", "script 9 0.5"}), trace);
    timer->setInterval(0.25f);
    trace.clear();
    timer->update(0.25f);
    EXPECT_EQ((Trace{"script 9 0.25", "script 9 0.25"}), trace) << "the half-way 0.25 plus this frame";
    drainPool();
    EXPECT_TRUE(record.removedHandlers.empty()) << "a bare timer does not own its handler";
}

TEST_F(SchedulerTest, ScriptEntryOwnsItsTimerAndGivesItsHandlerBackOnce)
{
    CCSchedulerScriptHandlerEntry* entry = CCSchedulerScriptHandlerEntry::create(17, 0.5f, true);
    EXPECT_EQ(17, entry->getHandler());
    EXPECT_TRUE(entry->isPaused());
    EXPECT_FALSE(entry->isMarkedForDeletion());
    ASSERT_NE(nullptr, entry->getTimer());
    EXPECT_EQ(0.5f, entry->getTimer()->getInterval());
    EXPECT_EQ(17, entry->getTimer()->getScriptHandler());
    entry->setPaused(false);
    entry->markDeleted();
    EXPECT_FALSE(entry->isPaused());
    EXPECT_TRUE(entry->isMarkedForDeletion());
    drainPool();
    EXPECT_EQ(std::vector<int>{17}, record.removedHandlers);
}

}
