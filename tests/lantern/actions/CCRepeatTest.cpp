/*
 * Tests CCRepeat: how update progress is split into repetitions, the count of runs and where moves
 * end, and how long it takes to finish. Huge counts due at once are spread over several steps,
 * capped per step at CCRepeat::kMaxRepetitionsPerStep, even inside containers or other repeats,
 * and nothing placed after the repeat runs early. Probes from ActionProbe log or count starts and
 * runs, while Tally records the f calls seen by each g callback. Frames are driven by
 * framesUntilFinished, which returns -1 if the action is still running at its limit.
 */
#include <algorithm>
#include <climits>
#include <functional>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCAccelAmplitude.h"
#include "actions/CCCallFunc.h"
#include "actions/CCDelayTime.h"
#include "actions/CCEaseIn.h"
#include "actions/CCMoveBy.h"
#include "actions/CCRepeat.h"
#include "actions/CCRepeatForever.h"
#include "actions/CCReverseTime.h"
#include "actions/CCSequence.h"
#include "actions/CCSpawn.h"
#include "actions/CCTargetedAction.h"
#include "base_nodes/CCNode.h"
#include "support/SceneTestFixture.h"
#include "support/TimeTable.h"

using namespace lantern;
using lantern_test::framesUntilFinished;
using lantern_test::ActionProbe;
using lantern_test::InstantProbe;
using lantern_test::IntervalCounter;
using lantern_test::ProbeLog;
using lantern_test::RunCounter;

namespace {

class Repeat : public lantern_test::SceneTest
{
};

TEST_F(Repeat, AJumpToTheEndFinishesEveryRepetition)
{
    ProbeLog log;
    CCRepeat* repeat = CCRepeat::create(ActionProbe::create("a", 1.0f, &log), 2);
    // Duration is the inner duration times the count: 1 s × 2.
    EXPECT_FLOAT_EQ(repeat->getDuration(), 2.0f);
    repeat->startWithTarget(CCNode::create());
    EXPECT_EQ(log, ProbeLog{"a start"});

    log.clear();
    // Progress 0.3 of the whole is 0.3 × 2 = 0.6 of the first repetition.
    repeat->update(0.3f);
    EXPECT_EQ(log, ProbeLog{"a update 0.6"});
    EXPECT_FALSE(repeat->isDone());

    log.clear();
    repeat->update(1.0f);
    // A jump to 1 first finishes the running repetition, then starts the second and takes it
    // straight to 1 and stop, so both end within this one update.
    EXPECT_EQ(log, (ProbeLog{"a update 1", "a stop", "a start", "a update 1", "a stop"}));
    EXPECT_TRUE(repeat->isDone());
}

TEST_F(Repeat, AnInstantActionRunsAsOftenAsAsked)
{
    struct Case
    {
        unsigned int times;
        int frames;
    };
    // Everything happens on the second frame, the first past progress 0.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 2}})
    {
        SCOPED_TRACE(c.times);
        int runs = 0;
        CCNode* node = CCNode::create();
        node->runAction(CCRepeat::create(InstantProbe::create(&runs), c.times));
        node->onEnter();

        EXPECT_EQ(framesUntilFinished(node, 0.1f, 5), c.frames);
        EXPECT_EQ(runs, static_cast<int>(c.times));
        node->onExit();
    }
}

TEST_F(Repeat, ADurationSetToZeroStillRunsEveryRepetition)
{
    int runs = 0;
    CCNode* node = CCNode::create();
    CCRepeat* repeat = CCRepeat::create(InstantProbe::create(&runs), 3);
    // The count, not the duration, decides how many runs there are, so all three still happen.
    repeat->setDuration(0.0f);
    node->runAction(repeat);
    node->onEnter();

    EXPECT_EQ(framesUntilFinished(node, 0.1f, 5), 2);
    EXPECT_EQ(runs, 3);
    node->onExit();
}

// A count of 4,294,967,295 instant or near-instant repetitions, all due on the first step,
// never holds a frame: each step runs its share, and the node can stop the repeat between.
TEST_F(Repeat, AHugeCountDueAtOnceRunsAShareAStep)
{
    // The bound below allows 100000 runs a step over three steps. By the same share, the 250000
    // case below runs nothing on the first frame (progress 0), then 100000, 100000 and 50000,
    // ending on frame 4.
    const unsigned int times = 4294967295u;
    for (const bool instant : {true, false})
    {
        SCOPED_TRACE(instant);
        int runs = 0;
        CCNode* node = CCNode::create();
        CCFiniteTimeAction* inner = instant ? static_cast<CCFiniteTimeAction*>(InstantProbe::create(&runs, 1000000))
                                            : CCMoveBy::create(1e-30f, CCPoint(0, 0));
        node->runAction(CCRepeat::create(inner, times));
        node->onEnter();
        // -1: the repeat is still running after the three frames.
        EXPECT_EQ(framesUntilFinished(node, 0.1f, 3), -1);
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
        if (instant)
        {
            EXPECT_GT(runs, 0);
            EXPECT_LE(runs, 3 * 100000);
        }
        node->stopAllActions();
        node->onExit();
    }
    // a count beyond one step's share still runs every repetition, over the steps after
    int runs = 0;
    CCNode* node = CCNode::create();
    node->runAction(CCRepeat::create(InstantProbe::create(&runs, 1000000), 250000));
    node->onEnter();
    EXPECT_EQ(framesUntilFinished(node, 0.1f, 10), 4);
    EXPECT_EQ(runs, 250000);
    node->onExit();
}

// A repeat that has already run through a given number of repetitions.
class RepeatPartWay : public CCRepeat
{
public:
    static RepeatPartWay* create(CCFiniteTimeAction* action, unsigned int times)
    {
        RepeatPartWay* repeat = new RepeatPartWay();
        repeat->initWithAction(action, times);
        repeat->autorelease();
        return repeat;
    }
    // Sets the count of repetitions already finished, so the next update carries on from there
    // rather than from the first.
    void jumpTo(unsigned int total) { m_uTotal = total; }
};

TEST_F(Repeat, ACatchUpRunsOnlyTheRepetitionsThatHavePassed)
{
    // 10^9 repetitions of 1 ms: one is 10^-9 of the progress, below what a float progress
    // of 1/32 can tell apart (a float step of it is some four repetitions). From there,
    // 0.0313 is 50000 repetitions further on.
    int starts = 0;
    RepeatPartWay* repeat = RepeatPartWay::create(IntervalCounter::create(0.001f, &starts, 1000000), 1000000000u);
    // Adding one repetition's share to 1/32 leaves the float unchanged.
    ASSERT_EQ(0.03125f + 1.0e-9f, 0.03125f);
    repeat->startWithTarget(CCNode::create());
    // 31250000 of 10^9 is exactly the progress 0.03125.
    repeat->jumpTo(31250000u);
    // Reset so that only the starts caused by the update below are counted.
    starts = 0;

    ASSERT_NO_THROW(repeat->update(0.0313f));
    // The tolerance of 10 allows for 0.0313 not being exact in a float.
    EXPECT_NEAR(starts, 50000, 10);
    EXPECT_FALSE(repeat->isDone());
}

// Repetitions are counted, not summed: d/D added up in floats misses 1 for most durations.
TEST_F(Repeat, EveryRepetitionRunsToItsEndOnceAndTheRepeatEndsOnTime)
{
    // The callback gets each duration, count and list of frame steps that forEachTimeCase gives
    // it; the node runs the repeat through those steps.
    lantern_test::forEachTimeCase([](float duration, unsigned int times, const lantern_test::FrameSteps& steps) {
        RunCounter::Counts counts;
        CCNode* node = CCNode::create();
        node->onEnter();
        node->runAction(CCRepeat::create(RunCounter::create(duration, &counts), times));

        lantern_test::FrameStepper stepper(steps);
        const double expected = static_cast<double>(duration) * times;
        const double end = lantern_test::secondsUntilFinished(node, stepper, expected + 1.0);
        // Each repetition starts and ends exactly once, and the counter saw nothing out of order.
        EXPECT_EQ(counts.starts, times);
        EXPECT_EQ(counts.ends, times);
        EXPECT_EQ(counts.faults, 0u);
        // The end may fall at most one frame step past duration × count.
        EXPECT_TRUE(lantern_test::endedWithinOneFrame(end, stepper.lastStep(), expected));
        node->onExit();
    });
}

// A node whose callbacks count: f, and g, which notes how many f and where the node was.
class Tally : public CCNode
{
public:
    static Tally* create()
    {
        Tally* node = new Tally();
        node->init();
        node->autorelease();
        return node;
    }
    void f() { ++fCalls; }
    void g()
    {
        fAtG.push_back(fCalls);
        xAtG.push_back(getPositionX());
    }
    // Each call builds a new action, so every case and every repeat holds its own.
    CCFiniteTimeAction* fAction() { return CCCallFunc::create(this, callfunc_selector(Tally::f)); }
    CCFiniteTimeAction* gAction() { return CCCallFunc::create(this, callfunc_selector(Tally::g)); }
    CCFiniteTimeAction* repeatF(unsigned int times) { return CCRepeat::create(fAction(), times); }

    unsigned int fCalls = 0;
    std::vector<unsigned int> fAtG;
    std::vector<float> xAtG;
};

TEST_F(Repeat, MovesEndWhereTheirRepetitionsAddUpTo)
{
    struct Case
    {
        const char* label;
        float duration;
        unsigned int inner;
        unsigned int outer;
        float frame;
    };
    // Once one repetition too many, once never done, once a step lost before a callback.
    const Case cases[] = {
        {"0.1 x 3", 0.1f, 3, 1, 1.0f / 60.0f},
        {"0.1 x 10", 0.1f, 10, 1, 1.0f / 60.0f},
        {"0.05 x 6", 0.05f, 6, 1, 1.0f / 60.0f},
        {"(0.1 x 2) x 3", 0.1f, 2, 3, 1.0f / 60.0f},
        {"0.1 x 10 at 30 frames", 0.1f, 10, 1, 1.0f / 30.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Tally* node = Tally::create();
        node->onEnter();
        // Each move adds 10 in x, so the end is 10 × inner × outer; the cases with outer 1 use a
        // single repeat.
        CCFiniteTimeAction* moves = CCRepeat::create(CCMoveBy::create(c.duration, CCPoint(10, 0)), c.inner);
        if (c.outer > 1)
        {
            moves = CCRepeat::create(moves, c.outer);
        }
        node->runAction(CCSequence::createWithTwoActions(moves, node->gAction()));

        // The limit of 10000 frames is far beyond what any case needs, so a positive count means
        // the sequence finished.
        const int frames = lantern_test::framesUntilFinished(node, c.frame, 10000);
        EXPECT_GT(frames, 0);
        EXPECT_NEAR(node->getPositionX(), 10.0f * c.inner * c.outer, 1e-3f);
        // g ran once, so the sequence went on past the moves exactly once.
        EXPECT_EQ(node->fAtG.size(), 1u);
        node->onExit();
    }
}


// More repetitions than one update runs, inside each kind of container: every one runs, and
// what comes after the repeat comes after the last of them.
TEST_F(Repeat, ARepeatRunsEveryRepetitionHoweverItIsContained)
{
    struct Case
    {
        const char* name;
        std::function<CCAction*(Tally*, CCNode* other)> make;
        // The calls of f before each call of g, and where g finds the node.
        unsigned int fPerG;
        float x;
        // Runs g again and again; the others end after it.
        bool forever = false;
    };
    // Counts add up by case: a repeat of 150000 done twice gives 300000, and a spawn of 150000 and
    // 120000 gives 270000. The last case makes no f calls and ends at x 1000000, one per move.
    const Case cases[] = {
        {"sequence", [](Tally* t, CCNode*) { return CCSequence::createWithTwoActions(t->repeatF(250000), t->gAction()); },
         250000, 0},
        {"second in a sequence",
         [](Tally* t, CCNode*) {
             return CCSequence::create(CCDelayTime::create(0.1f), t->repeatF(250000), t->gAction(), nullptr);
         },
         250000, 0},
        {"repeat of a repeat",
         [](Tally* t, CCNode*) {
             return CCSequence::createWithTwoActions(CCRepeat::create(t->repeatF(150000), 2), t->gAction());
         },
         300000, 0},
        {"spawn with a delay",
         [](Tally* t, CCNode*) {
             return CCSequence::createWithTwoActions(
                 CCSpawn::createWithTwoActions(t->repeatF(150000), CCDelayTime::create(0.25f)), t->gAction());
         },
         150000, 0},
        {"spawn of two repeats",
         [](Tally* t, CCNode*) {
             return CCSequence::createWithTwoActions(CCSpawn::createWithTwoActions(t->repeatF(150000), t->repeatF(120000)),
                                                     t->gAction());
         },
         270000, 0},
        {"speed",
         [](Tally* t, CCNode*) {
             return CCSpeed::create(CCSequence::createWithTwoActions(t->repeatF(250000), t->gAction()), 2.0f);
         },
         250000, 0},
        {"ease",
         [](Tally* t, CCNode*) {
             return CCSequence::createWithTwoActions(CCEaseIn::create(static_cast<CCActionInterval*>(t->repeatF(250000)), 2),
                                                     t->gAction());
         },
         250000, 0},
        {"targeted at another node",
         [](Tally* t, CCNode* other) {
             return CCSequence::createWithTwoActions(CCTargetedAction::create(other, t->repeatF(250000)), t->gAction());
         },
         250000, 0},
        {"reversed",
         [](Tally* t, CCNode*) {
             return CCSequence::createWithTwoActions(CCReverseTime::create(t->repeatF(250000)), t->gAction());
         },
         250000, 0},
        {"amplitude",
         [](Tally* t, CCNode*) {
             return CCSequence::createWithTwoActions(CCAccelAmplitude::create(t->repeatF(250000), 0), t->gAction());
         },
         250000, 0},
        {"forever",
         [](Tally* t, CCNode*) {
             return CCRepeatForever::create(CCSequence::createWithTwoActions(t->repeatF(150000), t->gAction()));
         },
         150000, 0, true},
        {"moves of a tenth of a microsecond",
         [](Tally* t, CCNode*) {
             return CCSequence::createWithTwoActions(CCRepeat::create(CCMoveBy::create(1e-7f, CCPoint(1, 0)), 1000000),
                                                     t->gAction());
         },
         0, 1000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tally* node = Tally::create();
        CCNode* other = CCNode::create();
        node->onEnter();
        other->onEnter();
        node->runAction(c.make(node, other));

        // 120 frames of 1/60 s give two seconds, enough for every capped share to go through.
        for (int frame = 0; frame < 120; ++frame)
        {
            actionManager()->update(1.0f / 60.0f);
        }

        ASSERT_FALSE(node->fAtG.empty());
        for (size_t i = 0; i < node->fAtG.size(); ++i)
        {
            // Under forever each g has seen one more batch of f than the g before it.
            EXPECT_EQ(node->fAtG[i], (i + 1) * c.fPerG) << "g " << i;
        }
        // Compared exactly, so the million moves must land on 1000000 with no drift.
        EXPECT_EQ(node->xAtG[0], c.x);
        if (!c.forever)
        {
            EXPECT_EQ(node->fAtG.size(), 1u);
            EXPECT_EQ(node->fCalls, c.fPerG);
            EXPECT_EQ(node->numberOfRunningActions(), 0u);
        }
        node->stopAllActions();
        node->onExit();
        other->onExit();
    }
}

// Counts due all at once, in a container or nested: no update of the outermost repeat runs
// more than its share, those of the repeats inside included, and nothing after them runs
// early.
TEST_F(Repeat, AHugeCountInAContainerRunsAShareAFrame)
{
    struct Case
    {
        const char* name;
        std::function<CCAction*(Tally*, CCFiniteTimeAction* f)> make;
    };
    const Case cases[] = {
        {"sequence",
         [](Tally* t, CCFiniteTimeAction* f) {
             return CCSequence::createWithTwoActions(CCRepeat::create(f, UINT_MAX), t->gAction());
         }},
        {"repeat of a repeat",
         [](Tally* t, CCFiniteTimeAction* f) {
             return CCSequence::createWithTwoActions(CCRepeat::create(CCRepeat::create(f, 100000), 100000), t->gAction());
         }},
        {"repeat of a sequence of repeats",
         [](Tally* t, CCFiniteTimeAction* f) {
             // A copy of f, so the two repeats in the sequence do not share one action.
             CCFiniteTimeAction* again = static_cast<CCFiniteTimeAction*>(f->copy()->autorelease());
             CCFiniteTimeAction* twice =
                 CCSequence::createWithTwoActions(CCRepeat::create(f, 60000), CCRepeat::create(again, 60000));
             return CCSequence::createWithTwoActions(CCRepeat::create(twice, 100000), t->gAction());
         }},
    };
    const int kFrames = 3;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int runs = 0;
        Tally* node = Tally::create();
        node->onEnter();
        node->runAction(c.make(node, InstantProbe::create(&runs, kFrames * CCRepeat::kMaxRepetitionsPerStep)));

        int before = 0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            ASSERT_NO_THROW(actionManager()->update(1.0f / 60.0f));
            // Each frame adds at most the cap, counting the runs of inner repeats too.
            EXPECT_LE(runs - before, static_cast<int>(CCRepeat::kMaxRepetitionsPerStep));
            before = runs;
        }
        EXPECT_GT(runs, 0);
        // g never ran, so nothing after the repeat ran while repetitions were still due.
        EXPECT_TRUE(node->fAtG.empty());
        // The action is still running and is stopped by hand.
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
        node->stopAllActions();
        node->onExit();
    }
}

TEST_F(Repeat, ARepeatWhoseDurationIsSetToZeroEnds)
{
    ProbeLog log;
    CCNode* node = CCNode::create();
    node->onEnter();
    CCRepeat* repeat = CCRepeat::create(ActionProbe::create("a", 0.5f, &log), 3);
    // With duration 0 each of the three repetitions still gets its update 1.
    repeat->setDuration(0.0f);
    node->runAction(repeat);

    EXPECT_EQ(lantern_test::framesUntilFinished(node, 1.0f / 60.0f, 5), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a update 1"), 3);
    node->onExit();
}

TEST_F(Repeat, ReverseAndCopyKeepTheCount)
{
    ProbeLog log;
    CCRepeat* repeat = CCRepeat::create(ActionProbe::create("a", 0.5f, &log), 4);

    CCActionInterval* reversed = repeat->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(typeid(*reversed), typeid(CCRepeat));
    // 4 repetitions of 0.5 s still take 2 s.
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
    reversed->startWithTarget(CCNode::create());
    // Progress 0.2 of four repetitions is 0.8 of the first repetition of the reversed probe.
    reversed->update(0.2f);
    EXPECT_EQ(log, (ProbeLog{"a' start", "a' update 0.8"}));

    CCRepeat* copy = static_cast<CCRepeat*>(repeat->copy());
    EXPECT_EQ(typeid(*copy), typeid(CCRepeat));
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    copy->release();

    // A repeat of an action with no reverse reverses to null, and a null inner action makes create
    // return null.
    EXPECT_EQ(CCRepeat::create(CCActionInterval::create(1.0f), 2)->reverse(), nullptr);
    EXPECT_EQ(CCRepeat::create(nullptr, 2), nullptr);
}

}
