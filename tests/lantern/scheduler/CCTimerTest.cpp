#include <gtest/gtest.h>

#include "SchedulerTrace.h"
#include "script_support/CCSchedulerScriptHandlerEntry.h"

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
        // The callback gets the time since its previous call; the rest is dropped.
        TimerCase{"IntervalDropsTheRemainder", 0.5f, kCCRepeatForever, 0.0f, 0.375f, 7,
                  {"3: 0.75", "5: 0.75", "7: 0.75"}, false},
        // Delay 0.5, then every 1.0, three calls in all, then the timer is gone.
        TimerCase{"DelayThenRepeatTwice", 1.0f, 2, 0.5f, 0.25f, 20, {"3: 0.5", "7: 1", "11: 1"}, true},
        // The excess over the delay counts towards the first interval.
        TimerCase{"DelayExcessCarriesOver", 1.0f, kCCRepeatForever, 0.5f, 0.75f, 6,
                  {"2: 0.75", "3: 1", "5: 1.5"}, false},
        TimerCase{"RepeatZeroFiresOnce", 0.5f, 0, 0.0f, 0.25f, 8, {"3: 0.5"}, true}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(Trace{"script 9 0.5"}, trace) << "the half-way 0.25 plus this frame";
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
