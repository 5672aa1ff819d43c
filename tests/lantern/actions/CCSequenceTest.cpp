/*
 * Checks the two-action sequence, either updated by hand or run through a node's action manager.
 * ActionProbe children write each start, each update with its progress, and each stop into a
 * shared ProbeLog, so a test can require the exact order of those calls. RunCounter and
 * InstantProbe children only count their runs. The cases cover how sequence progress is split
 * between the children by duration, how a list folds into nested pairs, which inputs the creators
 * refuse, reverse and copy, a duration forced to zero, and a callback that clears the node's
 * actions in the middle of an update.
 */
#include <cmath>
#include <typeinfo>

#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCCallFuncN.h"
#include "actions/CCPlace.h"
#include "actions/CCRepeat.h"
#include "actions/CCSequence.h"
#include "actions/ExtraAction.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "support/CCPointExtension.h"
#include "support/SceneTestFixture.h"
#include "support/TimeTable.h"

using namespace lantern;
using lantern_test::ActionProbe;
using lantern_test::InstantProbe;
using lantern_test::ProbeLog;
using lantern_test::RunCounter;

namespace {

// Adds nothing to SceneTest, whose tick drives the tests that run actions through a node.
class Sequence : public lantern_test::SceneTest
{
};

// The split lies at a's share of the total, 1/3. Below it, a gets t divided by 1/3; above it, b
// gets (t − 1/3) divided by 2/3. So 0.5 gives b 0.25, and 0.1 gives a 0.3.
TEST_F(Sequence, ProgressGoesToTheActionWhoseShareItIsIn)
{
    struct Case
    {
        float t;
        ProbeLog log;
    };
    // a lasts 1 s and b 2 s: a has the first third. Each row follows the rows above it.
    const Case cases[] = {
        {0.0f, {"a start", "a update 0"}},
        {0.25f, {"a update 0.75"}},
        {0.5f, {"a update 1", "a stop", "b start", "b update 0.25"}},
        {1.0f, {"b update 1"}},
        // Back into the first third: b is rewound and stopped, a starts again.
        {0.1f, {"b update 0", "b stop", "a start", "a update 0.3"}},
    };
    ProbeLog log;
    CCSequence* sequence = CCSequence::createWithTwoActions(ActionProbe::create("a", 1.0f, &log),
                                                            ActionProbe::create("b", 2.0f, &log));
    // The sequence lasts as long as both children together: 1 + 2 s.
    EXPECT_FLOAT_EQ(sequence->getDuration(), 3.0f);
    sequence->startWithTarget(CCNode::create());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        // The log is cleared before each row, so a row lists only what its own update caused,
        // while the sequence keeps its state from the rows above.
        log.clear();
        sequence->update(c.t);
        EXPECT_EQ(log, c.log);
    }
    log.clear();
    // The last row left a running, so stopping the sequence stops only a.
    sequence->stop();
    EXPECT_EQ(log, ProbeLog{"a stop"});
}

// The split is a float share of a float sum; whichever side of it a frame lands on, each
// action runs to its end once and the sequence ends when their time is up: count actions
// that split the duration between them, and a repeat of count durations with one more after.
TEST_F(Sequence, EveryActionRunsToItsEndOnceAndTheSequenceEndsOnTime)
{
    lantern_test::forEachTimeCase([](float duration, unsigned int count, const lantern_test::FrameSteps& steps) {
        RunCounter::Counts listed;
        CCArray* actions = CCArray::create();
        for (unsigned int i = 0; i < count; ++i)
        {
            // Each child gets an equal part of the duration, so their float sum can miss the
            // duration slightly.
            actions->addObject(RunCounter::create(duration / count, &listed));
        }
        RunCounter::Counts repeated;
        RunCounter::Counts last;
        // There are two runs per case. The flat list is due to end at duration. The repeat of
        // count durations followed by one more is due at duration × (count + 1), computed in
        // double.
        const struct
        {
            CCFiniteTimeAction* action;
            double expected;
        } runs[] = {
            {CCSequence::create(actions), duration},
            {CCSequence::createWithTwoActions(CCRepeat::create(RunCounter::create(duration, &repeated), count),
                                              RunCounter::create(duration, &last)),
             static_cast<double>(duration) * (count + 1)},
        };
        for (const auto& run : runs)
        {
            CCNode* node = CCNode::create();
            node->onEnter();
            node->runAction(run.action);
            lantern_test::FrameStepper stepper(steps);
            // The run is measured with a bound one second past its expected end. The end must then
            // lie within the last step's length of the expected time.
            const double end = lantern_test::secondsUntilFinished(node, stepper, run.expected + 1.0);
            EXPECT_TRUE(lantern_test::endedWithinOneFrame(end, stepper.lastStep(), run.expected));
            node->onExit();
        }
        // Each listed child starts and ends once, the repeat ends its inner action count times,
        // and the final action ends once. No counter reports a fault.
        EXPECT_EQ(listed.starts, count);
        EXPECT_EQ(listed.ends, count);
        EXPECT_EQ(listed.faults, 0u);
        EXPECT_EQ(repeated.ends, count);
        EXPECT_EQ(repeated.faults, 0u);
        EXPECT_EQ(last.ends, 1u);
        EXPECT_EQ(last.faults, 0u);
    });
}

// One update straight to 0.75 skips a's middle, yet a is still brought to 1 and stopped before b
// starts, at (0.75 − 0.5) / 0.5 = 0.5.
TEST_F(Sequence, AFirstActionThatIsSkippedStillRunsCompletely)
{
    ProbeLog log;
    CCSequence* sequence = CCSequence::createWithTwoActions(ActionProbe::create("a", 1.0f, &log),
                                                            ActionProbe::create("b", 1.0f, &log));
    sequence->startWithTarget(CCNode::create());
    sequence->update(0.75f);
    EXPECT_EQ(log, (ProbeLog{"a start", "a update 1", "a stop", "b start", "b update 0.5"}));
}

TEST_F(Sequence, TwoInstantActionsRunOnceEachAtTheFirstStepAndEndOnTheSecond)
{
    int first = 0;
    int second = 0;
    CCNode* node = CCNode::create();
    node->runAction(CCSequence::createWithTwoActions(InstantProbe::create(&first), InstantProbe::create(&second)));
    node->onEnter();

    tick(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Both probes ran in the first step, but the sequence stays listed until the second step
    // removes it, and neither probe runs again.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    tick(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->onExit();
}

// create(a, b, c) nests as ((a, b), c). The pair (a, b) lasts 3 of 7 s, so 2/7 gives the pair
// (2/7)/(3/7) = 2/3. That is past a's third of the pair, so b gets (2/3 − 1/3)/(2/3) = 0.5.
TEST_F(Sequence, ListsFoldFromTheLeftAndASingleActionGetsAnEmptyPartner)
{
    ProbeLog log;
    ActionProbe* a = ActionProbe::create("a", 1.0f, &log);
    ActionProbe* b = ActionProbe::create("b", 2.0f, &log);
    ActionProbe* c = ActionProbe::create("c", 4.0f, &log);

    // A one-element list still makes a sequence. Its empty partner adds no time, so the duration
    // stays at a's 1 s.
    CCSequence* single = CCSequence::create(CCArray::create(a, nullptr));
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 1.0f);
    CCSequence* listed = CCSequence::create(a, b, c, nullptr);
    ASSERT_NE(listed, nullptr);
    EXPECT_FLOAT_EQ(listed->getDuration(), 7.0f);

    // (a, b) covers the first three sevenths.
    listed->startWithTarget(CCNode::create());
    log.clear();
    listed->update(2.0f / 7.0f);
    EXPECT_EQ(log, (ProbeLog{"a start", "a update 1", "a stop", "b start", "b update 0.5"}));
}

TEST_F(Sequence, CreatorsRefuseWhatIsNoAction)
{
    CCNode* notAnAction = CCNode::create();
    ProbeLog log;
    // The creators return null for an empty list, a list holding a node that is no action, a null
    // first action, or a null second action.
    EXPECT_EQ(CCSequence::create(CCArray::create()), nullptr);
    EXPECT_EQ(CCSequence::create(CCArray::create(ActionProbe::create("a", 1.0f, &log), notAnAction, nullptr)), nullptr);
    EXPECT_EQ(CCSequence::create(static_cast<CCFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(CCSequence::createWithTwoActions(ActionProbe::create("a", 1.0f, &log), nullptr), nullptr);
}

TEST_F(Sequence, OneActionSequencesReverseAndCopy)
{
    ProbeLog log;
    CCSequence* single = CCSequence::create(CCArray::create(ActionProbe::create("a", 1.0f, &log), nullptr));

    // The reverse is again a CCSequence, and the probe's reverse logs under its name with a prime.
    CCActionInterval* reversed = single->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(typeid(*reversed), typeid(CCSequence));
    EXPECT_FLOAT_EQ(reversed->getDuration(), 1.0f);
    reversed->startWithTarget(CCNode::create());
    reversed->update(0.5f);
    // The empty partner comes first now, and takes no time.
    EXPECT_EQ(log, (ProbeLog{"a' start", "a' update 0.5"}));

    // copy hands back a reference that the test releases itself.
    CCSequence* copy = static_cast<CCSequence*>(single->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    copy->release();
}

TEST_F(Sequence, ReverseIsNullWhenAnActionHasNone)
{
    ProbeLog log;
    // A plain interval action has no reverse.
    CCSequence* sequence = CCSequence::createWithTwoActions(ActionProbe::create("a", 1.0f, &log),
                                                            CCActionInterval::create(1.0f));
    // One child without a reverse makes the sequence's reverse null.
    EXPECT_EQ(sequence->reverse(), nullptr);
}

TEST_F(Sequence, ADurationSetToZeroStillGivesFiniteProgress)
{
    CCNode* node = CCNode::create();
    ProbeLog log;
    CCSequence* sequence = CCSequence::createWithTwoActions(CCPlace::create(ccp(5, 5)), ActionProbe::create("b", 1.0f, &log));
    // With the whole sequence forced to zero length, b must still be given finite progress, and
    // the place must still move the node to (5, 5).
    sequence->setDuration(0.0f);
    node->runAction(sequence);
    node->onEnter();
    tick(0.1f);
    tick(0.1f);

    ASSERT_FALSE(log.empty());
    for (const std::string& line : log)
    {
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    }
    EXPECT_EQ(node->getPosition().x, 5.0f);
    node->onExit();
}

// Target for CCCallFuncN; it stops every action on the node it is called with.
struct StopAllOnCall : public CCObject
{
    void stopAll(CCNode* node) { node->stopAllActions(); }
};

TEST_F(Sequence, ACallbackThatStopsTheNodesActionsLetsTheSequenceFinishItsUpdate)
{
    ProbeLog log;
    StopAllOnCall* stopper = new StopAllOnCall();
    stopper->autorelease();
    CCNode* node = CCNode::create();
    node->runAction(CCSequence::createWithTwoActions(
        CCCallFuncN::create(stopper, callfuncN_selector(StopAllOnCall::stopAll)), ActionProbe::create("b", 1.0f, &log)));
    node->onEnter();

    // The callback runs inside the sequence's update and removes the sequence from the node, yet
    // that update still goes on into b.
    tick(0.1f);

    // The action was removed without a stop, so b was started and updated but not stopped.
    EXPECT_EQ(log, (ProbeLog{"b start", "b update 0"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    tick(0.1f);
    // Nothing runs after the removal.
    EXPECT_EQ(log.size(), 2u);
    node->onExit();
}

}
