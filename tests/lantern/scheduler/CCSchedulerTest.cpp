/*
 * Drives the scheduler through the SchedulerTest fixture one frame at a time and compares the
 * trace each frame returns. Within a frame, updates run by priority, then timers grouped by
 * target, then script functions, newest first. A timer or script function only starts counting in
 * its first frame, so many cases run one frame and discard its trace. The cases cover time
 * scaling, pausing, the retains held by records and entries, and how scheduling or unscheduling
 * from inside a callback or a destructor affects the rest of the walk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SchedulerTrace.h"

using namespace lantern;
using lantern_test::SchedulerTest;
using lantern_test::Trace;
using lantern_test::Tracer;

namespace {

// Frame length used by most cases; it shows in the traces as 0.25.
const float kFrame = 0.25f;

TEST_F(SchedulerTest, FrameRunsUpdatesByPriorityThenTimersThenScriptFunctionsNewestFirst)
{
    // Updates run by ascending priority, with kCCPrioritySystem before -5, and equal priorities
    // run in the order scheduled, so neg5a comes before neg5b.
    scheduler->scheduleUpdateForTarget(tracer("pos3"), 3, false);
    scheduler->scheduleUpdateForTarget(tracer("zeroA"), 0, false);
    scheduler->scheduleUpdateForTarget(tracer("neg5a"), -5, false);
    scheduler->scheduleUpdateForTarget(tracer("zeroB"), 0, false);
    scheduler->scheduleUpdateForTarget(tracer("neg5b"), -5, false);
    scheduler->scheduleUpdateForTarget(tracer("actions"), kCCPrioritySystem, false);
    scheduler->scheduleUpdateForTarget(tracer("pos1"), 1, false);
    scheduler->scheduleUpdateForTarget(tracer("pos3b"), 3, false);

    Tracer* second = tracer("second");
    Tracer* first = tracer("first");
    // Timers run grouped by target, in the order the targets were first scheduled (second before
    // first), and within a target in scheduling order.
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), second, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), first, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickB), second, 0, false);

    // Script functions run newest first, so 12 comes before 11.
    scheduler->scheduleScriptFunc(11, 0, false);
    scheduler->scheduleScriptFunc(12, 0, false);

    // Timers and script functions only start in their first frame.
    EXPECT_EQ((Trace{"actions.update 0.25", "neg5a.update 0.25", "neg5b.update 0.25", "zeroA.update 0.25",
                     "zeroB.update 0.25", "pos1.update 0.25", "pos3.update 0.25", "pos3b.update 0.25"}),
              frame(kFrame));
    EXPECT_EQ((Trace{"actions.update 0.25", "neg5a.update 0.25", "neg5b.update 0.25", "zeroA.update 0.25",
                     "zeroB.update 0.25", "pos1.update 0.25", "pos3.update 0.25", "pos3b.update 0.25", "second.tickA 0.25", "second.tickB 0.25",
                     "first.tickA 0.25", "script 12 0.25", "script 11 0.25"}),
              frame(kFrame));
}

TEST_F(SchedulerTest, TimeScaleScalesEveryCallback)
{
    Tracer* target = tracer("t");
    scheduler->scheduleUpdateForTarget(target, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0, false);
    scheduler->scheduleScriptFunc(5, 0, false);
    // Every callback gets the frame time times the scale: 0.1 * 0.5 = 0.05.
    scheduler->setTimeScale(0.5f);
    EXPECT_EQ(0.5f, scheduler->getTimeScale());
    // Discarded frame: it only starts the timer and the script function.
    frame(0.1f);
    EXPECT_EQ((Trace{"t.update 0.05", "t.tickA 0.05", "script 5 0.05"}), frame(0.1f));
}

TEST_F(SchedulerTest, ReschedulingASelectorOnlyChangesItsInterval)
{
    Tracer* target = tracer("t");
    // Interval 1, repeat 0 and delay 0 make the timer fire once, after one second.
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 1.0f, 0, 0.0f, false);
    // Repeat, delay and paused of the existing timer stay: it keeps firing once only.
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 2.0f, true);
    // Frame 1 starts the count, frame 2 reaches 1 of the new 2 seconds, and frame 3 reaches 2 and
    // fires. The timer passes the elapsed 2, not the frame time.
    frame(1.0f);
    EXPECT_EQ(Trace{}, frame(1.0f));
    EXPECT_EQ(Trace{"t.tickA 2"}, frame(1.0f));
    EXPECT_EQ(Trace{}, frame(2.0f));
    EXPECT_EQ(1u, target->retainCount()) << "the finished timer's record is gone";
}

TEST_F(SchedulerTest, TargetsStayRetainedWhileScheduled)
{
    Tracer* target = tracer("t");
    const unsigned int base = target->retainCount();
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickB), target, 0, false);
    scheduler->scheduleUpdateForTarget(target, 4, false);
    scheduler->scheduleUpdateForTarget(target, 4, false);
    // One retain comes from the timer record that both selectors share and one from the update
    // entry; the second scheduleUpdateForTarget adds none.
    EXPECT_EQ(base + 2, target->retainCount());
    scheduler->unscheduleSelector(schedule_selector(Tracer::tickA), target);
    EXPECT_EQ(base + 2, target->retainCount()) << "tickB still holds the record";
    scheduler->unscheduleSelector(schedule_selector(Tracer::tickB), target);
    EXPECT_EQ(base + 1, target->retainCount());
    scheduler->unscheduleUpdateForTarget(target);
    EXPECT_EQ(base, target->retainCount());
}

TEST_F(SchedulerTest, NullTargetsAndSelectorsAreIgnored)
{
    Tracer* target = tracer("t");
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), nullptr, 0, false);
    scheduler->scheduleSelector(nullptr, target, 0, false);
    scheduler->scheduleUpdateForTarget(nullptr, 0, false);
    scheduler->unscheduleSelector(nullptr, target);
    scheduler->unscheduleSelector(schedule_selector(Tracer::tickA), nullptr);
    scheduler->unscheduleUpdateForTarget(nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->pauseTarget(nullptr);
    scheduler->resumeTarget(nullptr);
    // None of the calls retained the target.
    EXPECT_EQ(1u, target->retainCount());
    frame(kFrame);
    EXPECT_EQ(Trace{}, frame(kFrame));
}

TEST_F(SchedulerTest, PausedTargetIsSkippedAndResumesWithItsElapsedTime)
{
    Tracer* target = tracer("t");
    scheduler->scheduleUpdateForTarget(target, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0.5f, false);
    // Frame 1 starts the 0.5 timer, and frame 2 brings it to 0.25.
    frame(kFrame);
    EXPECT_EQ(Trace{"t.update 0.25"}, frame(kFrame));
    scheduler->pauseTarget(target);
    // While paused, neither the update nor the timer runs, and the timer's elapsed time does not
    // grow: after resuming, one frame takes it from 0.25 to 0.5.
    EXPECT_EQ(Trace{}, frame(kFrame));
    EXPECT_EQ(Trace{}, frame(kFrame));
    scheduler->resumeTarget(target);
    EXPECT_EQ((Trace{"t.update 0.25", "t.tickA 0.5"}), frame(kFrame));
}

TEST_F(SchedulerTest, TargetScheduledPausedWaitsAndItsRecordKeepsTheFlag)
{
    Tracer* target = tracer("t");
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0, true);
    scheduler->scheduleUpdateForTarget(target, 0, true);
    // A later timer of the same target joins the paused record.
    scheduler->scheduleSelector(schedule_selector(Tracer::tickB), target, 0, false);
    frame(kFrame);
    EXPECT_EQ(Trace{}, frame(kFrame));
    scheduler->resumeTarget(target);
    // This frame starts the timers, which had not begun while the record was paused; they fire in
    // the next frame together with the update.
    frame(kFrame);
    EXPECT_EQ((Trace{"t.update 0.25", "t.tickA 0.25", "t.tickB 0.25"}), frame(kFrame));
}

TEST_F(SchedulerTest, UpdateUnscheduledDuringTheFrameIsNotCalledAgainAndCanBeRevived)
{
    Tracer* first = tracer("a");
    Tracer* second = tracer("b");
    scheduler->scheduleUpdateForTarget(first, 0, false);
    scheduler->scheduleUpdateForTarget(second, 0, false);
    scheduler->scheduleUpdateForTarget(tracer("c"), 0, false);
    scheduler->scheduleUpdateForTarget(tracer("p"), 1, false);

    // Revived before the frame ends: it keeps its place and its old priority.
    first->onUpdate = [&] {
        scheduler->unscheduleUpdateForTarget(second);
        scheduler->scheduleUpdateForTarget(second, 9, false);
    };
    const Trace all{"a.update 0.25", "b.update 0.25", "c.update 0.25", "p.update 0.25"};
    EXPECT_EQ(all, frame(kFrame));
    first->onUpdate = nullptr;
    EXPECT_EQ(all, frame(kFrame));

    first->onUpdate = [&] { scheduler->unscheduleUpdateForTarget(second); };
    // Unscheduled without being revived, b is skipped in the same frame, but its entry only goes
    // after the walk, which releases its retain.
    EXPECT_EQ((Trace{"a.update 0.25", "c.update 0.25", "p.update 0.25"}), frame(kFrame));
    EXPECT_EQ(1u, second->retainCount()) << "removed at the end of the frame";
    EXPECT_EQ((Trace{"a.update 0.25", "c.update 0.25", "p.update 0.25"}), frame(kFrame));
}

TEST_F(SchedulerTest, UpdateAddedDuringTheWalkRunsOnlyWhenPlacedBehindTheNextEntry)
{
    Tracer* first = tracer("a");
    Tracer* last = tracer("b");
    scheduler->scheduleUpdateForTarget(first, 0, false);
    scheduler->scheduleUpdateForTarget(last, 0, false);
    // Added by the last entry: right behind it, so not reached in this frame.
    last->onUpdate = [&] { scheduler->scheduleUpdateForTarget(tracer("late"), 0, false); };
    EXPECT_EQ((Trace{"a.update 0.25", "b.update 0.25"}), frame(kFrame));
    last->onUpdate = nullptr;
    // Added by the first entry: behind b, which came next, so reached at once.
    first->onUpdate = [&] { scheduler->scheduleUpdateForTarget(tracer("later"), 0, false); };
    // The entry late, added in the previous frame, is now in the list and runs; later joins behind
    // it during this frame and is reached too.
    EXPECT_EQ((Trace{"a.update 0.25", "b.update 0.25", "late.update 0.25", "later.update 0.25"}), frame(kFrame));
    first->onUpdate = nullptr;
}

TEST_F(SchedulerTest, TimerThatUnschedulesItselfLetsTheNextTimerRunInTheSameFrame)
{
    Tracer* target = tracer("t");
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickB), target, 0, false);
    // When tickA removes itself, the walk must not skip tickB in the same frame.
    target->onTickA = [&] { scheduler->unscheduleSelector(schedule_selector(Tracer::tickA), target); };
    frame(kFrame);
    EXPECT_EQ((Trace{"t.tickA 0.25", "t.tickB 0.25"}), frame(kFrame));
    EXPECT_EQ(Trace{"t.tickB 0.25"}, frame(kFrame));
}

// A timer that unschedules several timers of its own target, itself among them, in any
// order: every timer left after it fires in the same frame.
TEST_F(SchedulerTest, TimerUnschedulingItselfAndOthersSkipsNoTimerLeft)
{
    const SEL_SCHEDULE tickA = schedule_selector(Tracer::tickA);
    const SEL_SCHEDULE tickB = schedule_selector(Tracer::tickB);
    const SEL_SCHEDULE tickC = schedule_selector(Tracer::tickC);
    // Each case lists the selectors that tickA unschedules, in order, and the trace expected in
    // the frame where the timers fire.
    struct Case
    {
        const char* name;
        std::vector<SEL_SCHEDULE> removed;
        Trace expected;
    };
    const Case cases[] = {
        {"tickA, tickB", {tickA, tickB}, {"t.tickA 0.25", "t.tickC 0.25"}},
        {"tickB, tickA", {tickB, tickA}, {"t.tickA 0.25", "t.tickC 0.25"}},
        {"tickA alone", {tickA}, {"t.tickA 0.25", "t.tickB 0.25", "t.tickC 0.25"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh target, and unscheduleAllForTarget at the end of the case clears
        // the previous target's timers.
        Tracer* target = tracer("t");
        for (SEL_SCHEDULE selector : {tickA, tickB, tickC})
        {
            scheduler->scheduleSelector(selector, target, 0, false);
        }
        // Captures c and target by reference; both live for the whole iteration in which the
        // lambda can run.
        target->onTickA = [&] {
            for (SEL_SCHEDULE selector : c.removed)
            {
                scheduler->unscheduleSelector(selector, target);
            }
        };
        // A timer's first frame only starts its count.
        frame(kFrame);
        EXPECT_EQ(c.expected, frame(kFrame));
        scheduler->unscheduleAllForTarget(target);
    }
}

TEST_F(SchedulerTest, TimerThatUnschedulesItsWholeTargetFinishesItsStep)
{
    Tracer* target = tracer("t");
    Tracer* other = tracer("o");
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickB), target, 0, false);
    scheduler->scheduleUpdateForTarget(target, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), other, 0, false);
    target->onTickA = [&] { scheduler->unscheduleAllForTarget(target); };
    frame(kFrame);
    // The update runs before the timers. tickA then unschedules the whole target, so tickB is
    // skipped while the other target's timer still runs.
    EXPECT_EQ((Trace{"t.update 0.25", "t.tickA 0.25", "o.tickA 0.25"}), frame(kFrame));
    // Neither the record nor the update entry still retains the target.
    EXPECT_EQ(1u, target->retainCount());
    EXPECT_EQ(Trace{"o.tickA 0.25"}, frame(kFrame));
}

TEST_F(SchedulerTest, TimersAndTargetsAddedDuringTheWalkStartInTheSameFrame)
{
    Tracer* target = tracer("t");
    Tracer* newcomer = tracer("n");
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0, false);
    target->onTickA = [&] {
        scheduler->scheduleSelector(schedule_selector(Tracer::tickB), target, 0, false);
        scheduler->scheduleSelector(schedule_selector(Tracer::tickA), newcomer, 0, false);
    };
    frame(kFrame);
    EXPECT_EQ(Trace{"t.tickA 0.25"}, frame(kFrame));
    // Both were started by the frame that added them, so they fire in the next one.
    EXPECT_EQ((Trace{"t.tickA 0.25", "t.tickB 0.25", "n.tickA 0.25"}), frame(kFrame));
}

// A timer that restarts its target's timers from its own call, emptying the record first:
// the new timer starts in that frame, as one added to a record that kept others does, so the
// restarted timer keeps its interval's beat. Before and after another target's timer.
TEST_F(SchedulerTest, TimerRestartedAfterUnschedulingItsWholeTargetKeepsItsBeat)
{
    // Runs once with the other target's record ahead of t's and once behind it.
    for (const bool otherFirst : {true, false})
    {
        SCOPED_TRACE(otherFirst ? "other target first" : "other target last");
        Tracer* target = tracer("t");
        Tracer* other = tracer("o");
        if (otherFirst)
        {
            scheduler->scheduleSelector(schedule_selector(Tracer::tickA), other, 0, false);
        }
        // Interval 2 * kFrame = 0.5: started in one frame, at 0.25 in the next, and firing at 0.5
        // in the one after that.
        scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 2 * kFrame, false);
        scheduler->scheduleSelector(schedule_selector(Tracer::tickB), target, 0, false);
        if (!otherFirst)
        {
            scheduler->scheduleSelector(schedule_selector(Tracer::tickA), other, 0, false);
        }
        target->onTickA = [&] {
            scheduler->unscheduleAllForTarget(target);
            scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 2 * kFrame, false);
        };
        // The same order is expected on every restart, so the restarted timers keep t's position
        // relative to o.
        const Trace withOther = otherFirst ? Trace{"o.tickA 0.25", "t.tickA 0.5"} : Trace{"t.tickA 0.5", "o.tickA 0.25"};

        frame(kFrame);
        frame(kFrame);
        // tickB went with the first restart; every second frame fires tickA from then on.
        for (int restart = 0; restart < 4; ++restart)
        {
            EXPECT_EQ(withOther, frame(kFrame)) << "restart " << restart;
            EXPECT_EQ(Trace{"o.tickA 0.25"}, frame(kFrame)) << "restart " << restart;
        }
        scheduler->unscheduleAllForTarget(target);
        scheduler->unscheduleAllForTarget(other);
    }
}

TEST_F(SchedulerTest, UnschedulingAnotherTargetDuringItsTurnIsSafe)
{
    Tracer* runner = tracer("r");
    // Held only by the scheduler, so unscheduling destroys them on the spot.
    auto* victimTimer = new Tracer("vt", &trace);
    auto* victimUpdate = new Tracer("vu", &trace);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), runner, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), victimTimer, 0, false);
    scheduler->scheduleUpdateForTarget(runner, 0, false);
    scheduler->scheduleUpdateForTarget(victimUpdate, 0, false);
    victimTimer->release();
    victimUpdate->release();
    frame(kFrame);
    // The runner's update unschedules vu, whose update comes after r's at the same priority. Its
    // tickA unschedules vt, whose timer comes after r's. Neither victim runs later in this frame.
    runner->onUpdate = [&] { scheduler->unscheduleAllForTarget(victimUpdate); };
    runner->onTickA = [&] { scheduler->unscheduleAllForTarget(victimTimer); };
    // The update entry goes at the end of the frame, the timer record at once.
    EXPECT_EQ((Trace{"r.update 0.25", "r.tickA 0.25", "~vt", "~vu"}), frame(kFrame));
    runner->onUpdate = nullptr;
    runner->onTickA = nullptr;
    // Both victims are gone, and only the runner's callbacks remain.
    EXPECT_EQ((Trace{"r.update 0.25", "r.tickA 0.25"}), frame(kFrame));
}

TEST_F(SchedulerTest, DestructorThatUnschedulesTheNextTargetDuringTheWalkIsSafe)
{
    // The first target is held only by the scheduler; when its finished record goes at the
    // end of its turn, its destructor unschedules the target that the walk visits next.
    auto* leaving = new Tracer("leaving", &trace);
    auto* next = new Tracer("next", &trace);
    Tracer* last = tracer("last");
    // Interval 0, repeat 0, delay 0: leaving fires once and finishes in that frame.
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), leaving, 0, 0, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), next, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), last, 0, false);
    leaving->release();
    next->release();
    // Set after the release; the scheduler's retain still keeps leaving alive.
    leaving->onDestroy = [&] { scheduler->unscheduleAllForTarget(next); };
    frame(kFrame);
    // The target next is destroyed before its turn and never runs, while last still does.
    EXPECT_EQ((Trace{"leaving.tickA 0.25", "~leaving", "~next", "last.tickA 0.25"}), frame(kFrame));
}

TEST_F(SchedulerTest, TargetDestructorMayCallBackIntoTheScheduler)
{
    auto* target = new Tracer("t", &trace);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0, false);
    // After the release, only the timer record and the update entry hold the target.
    scheduler->scheduleUpdateForTarget(target, 0, false);
    target->release();
    target->onDestroy = [&] { scheduler->unscheduleAllForTarget(target); };
    // The timer record still holds the target, so it survives this call.
    scheduler->unscheduleUpdateForTarget(target);
    trace.clear();
    scheduler->unscheduleSelector(schedule_selector(Tracer::tickA), target);
    // This release is the last, so the target is destroyed here, and its destructor calls
    // unscheduleAllForTarget on itself from inside the scheduler; only the destructor's line is
    // traced.
    EXPECT_EQ(Trace{"~t"}, trace);
}

TEST_F(SchedulerTest, UnscheduleAllFromATimerStopsEverythingSafely)
{
    Tracer* runner = tracer("r");
    Tracer* other = tracer("o");
    scheduler->scheduleUpdateForTarget(other, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), runner, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickB), runner, 0, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), other, 0, false);
    scheduler->scheduleScriptFunc(21, 0, false);
    runner->onTickA = [&] { scheduler->unscheduleAll(); };
    frame(kFrame);
    // The update of o runs before the timers. r.tickA then stops everything, so r.tickB, o.tickA
    // and script 21 never run.
    EXPECT_EQ((Trace{"o.update 0.25", "r.tickA 0.25"}), frame(kFrame));
    EXPECT_EQ(Trace{}, frame(kFrame));
    EXPECT_EQ(1u, runner->retainCount());
    EXPECT_EQ(1u, other->retainCount());
    // The removed handler is only reported once the pool has been drained.
    drainPool();
    EXPECT_EQ(std::vector<int>{21}, record.removedHandlers);
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsLowerUpdates)
{
    Tracer* actions = tracer("actions");
    scheduler->scheduleUpdateForTarget(actions, kCCPrioritySystem, false);
    scheduler->scheduleUpdateForTarget(tracer("neg"), -3, false);
    scheduler->scheduleUpdateForTarget(tracer("zero"), 0, false);
    scheduler->scheduleUpdateForTarget(tracer("pos"), 2, false);
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), tracer("timer"), 0, false);
    scheduler->scheduleScriptFunc(31, 0, false);

    // Removes every update at priority -3 and above, every timer and every script function,
    // leaving only the system-priority update.
    scheduler->unscheduleAllWithMinPriority(-3);
    drainPool();
    EXPECT_EQ(std::vector<int>{31}, record.removedHandlers);
    frame(kFrame);
    EXPECT_EQ(Trace{"actions.update 0.25"}, frame(kFrame));

    scheduler->scheduleUpdateForTarget(tracer("neg"), -3, false);
    scheduler->scheduleUpdateForTarget(tracer("pos"), 2, false);
    // A minimum of 1 removes pos at priority 2 but keeps neg at -3. Re-added updates run in the
    // very next frame, with no starting frame.
    scheduler->unscheduleAllWithMinPriority(1);
    EXPECT_EQ((Trace{"actions.update 0.25", "neg.update 0.25"}), frame(kFrame));
}

TEST_F(SchedulerTest, ScriptFunctionsRunNewestFirstUntilUnscheduled)
{
    unsigned int f = scheduler->scheduleScriptFunc(41, 0, false);
    unsigned int g = scheduler->scheduleScriptFunc(42, 0, false);
    // Script entry ids are handed out one after another.
    EXPECT_EQ(f + 1, g);
    frame(kFrame);
    EXPECT_EQ((Trace{"script 42 0.25", "script 41 0.25"}), frame(kFrame));

    // An unknown id is ignored.
    scheduler->unscheduleScriptEntry(g + 100);
    EXPECT_EQ((Trace{"script 42 0.25", "script 41 0.25"}), frame(kFrame));

    scheduler->unscheduleScriptEntry(f);
    drainPool();
    EXPECT_TRUE(record.removedHandlers.empty()) << "the entry stays until the next update";
    EXPECT_EQ(Trace{"script 42 0.25"}, frame(kFrame));
    drainPool();
    EXPECT_EQ(std::vector<int>{41}, record.removedHandlers);
    // The first recorded engine call is executeSchedule for handler 42 at 0.25 with a null pointer
    // as its last argument.
    EXPECT_EQ("executeSchedule 42 0.25 " + lantern_test::pointerText(nullptr), record.calls.front());
}

TEST_F(SchedulerTest, PausedScriptFunctionIsSkipped)
{
    // Scheduled paused, so it is skipped every frame until it is removed.
    unsigned int paused = scheduler->scheduleScriptFunc(51, 0, true);
    scheduler->scheduleScriptFunc(52, 0, false);
    frame(kFrame);
    EXPECT_EQ(Trace{"script 52 0.25"}, frame(kFrame));
    // Removing a paused entry also waits for the next frame.
    scheduler->unscheduleScriptEntry(paused);
    frame(kFrame);
    drainPool();
    EXPECT_EQ(std::vector<int>{51}, record.removedHandlers);
}

TEST_F(SchedulerTest, ScriptFunctionScheduledDuringTheWalkWaitsForTheNextFrame)
{
    scheduler->scheduleScriptFunc(61, 0, false);
    frame(kFrame);
    bool added = false;
    // During the call for 61, handler 62 is scheduled once.
    engine->onSchedule = [&](int handler) {
        if (handler == 61 && !added)
        {
            added = true;
            scheduler->scheduleScriptFunc(62, 0, false);
        }
    };
    EXPECT_EQ(Trace{"script 61 0.25"}, frame(kFrame));
    EXPECT_EQ(Trace{"script 61 0.25"}, frame(kFrame)) << "62 only started";
    EXPECT_EQ((Trace{"script 62 0.25", "script 61 0.25"}), frame(kFrame));
}

TEST_F(SchedulerTest, ScriptFunctionThatUnschedulesEverythingIsSafe)
{
    scheduler->scheduleScriptFunc(71, 0, false);
    scheduler->scheduleScriptFunc(72, 0, false);
    // From here on only the scheduler holds the entries.
    drainPool();
    frame(kFrame);
    engine->onSchedule = [&](int) { scheduler->unscheduleAll(); };
    // 72 runs first as the newest and clears everything, so 71 does not run in this frame and
    // nothing runs afterwards.
    EXPECT_EQ(Trace{"script 72 0.25"}, frame(kFrame));
    drainPool();
    EXPECT_THAT(record.removedHandlers, ::testing::UnorderedElementsAre(71, 72));
    EXPECT_EQ(Trace{}, frame(kFrame));
}

TEST_F(SchedulerTest, ScriptFunctionCanUnscheduleTheLastTimerTargetOfTheFrame)
{
    Tracer* target = tracer("t");
    scheduler->scheduleSelector(schedule_selector(Tracer::tickA), target, 0, false);
    scheduler->scheduleScriptFunc(81, 0, false);
    frame(kFrame);
    engine->onSchedule = [&](int) { scheduler->unscheduleAllForTarget(target); };
    // Script functions run after timers, so t's timer has already fired when the script clears its
    // target.
    EXPECT_EQ((Trace{"t.tickA 0.25", "script 81 0.25"}), frame(kFrame));
    EXPECT_EQ(1u, target->retainCount()) << "the target's record is gone, not left behind as current";
    engine->onSchedule = nullptr;
    EXPECT_EQ(Trace{"script 81 0.25"}, frame(kFrame));
}

}
