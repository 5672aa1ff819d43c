/*
 * Checks the spawn, which runs two actions at once for as long as the longer one lasts and pads
 * the shorter one with a delay. ActionProbe children log their calls so that tests can fix their
 * order. The cases cover folding a list, refusing non-actions, instant children, reverse and copy.
 */
#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCSpawn.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::ActionProbe;
using lantern_test::InstantProbe;
using lantern_test::ProbeLog;

namespace {

class Spawn : public lantern_test::SceneTest
{
};

// a fills the first 1 s of 4, so spawn progress 0.125 gives a 0.5, and 0.5 takes a to its end. a
// is started only by the padded pair's first update, which comes after b's start.
TEST_F(Spawn, TheShorterActionIsPaddedWithADelay)
{
    ProbeLog log;
    CCSpawn* spawn = CCSpawn::createWithTwoActions(ActionProbe::create("a", 1.0f, &log),
                                                   ActionProbe::create("b", 4.0f, &log));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 4.0f);
    spawn->startWithTarget(CCNode::create());
    spawn->update(0.125f);
    spawn->update(0.5f);

    // a takes the first quarter of the padded pair; b runs over the whole spawn.
    EXPECT_EQ(log, (ProbeLog{"b start", "a start", "a update 0.5", "b update 0.125", "a update 1", "a stop",
                             "b update 0.5"}));
}

TEST_F(Spawn, InstantActionsRunOnceWhenPaddedAndOnEveryUpdateWhenPaired)
{
    struct Case
    {
        bool withInterval;
        int runs;
    };
    // An instant child padded with a delay runs once. Two instant children need no padding, so
    // each runs on every update the spawn gets before it is done, which is twice here.
    for (const Case& c : {Case{true, 1}, Case{false, 2}})
    {
        SCOPED_TRACE(c.withInterval);
        int first = 0;
        int second = 0;
        ProbeLog log;
        CCFiniteTimeAction* other = c.withInterval ? static_cast<CCFiniteTimeAction*>(ActionProbe::create("m", 1.0f, &log))
                                               : InstantProbe::create(&second);
        CCNode* node = CCNode::create();
        node->runAction(CCSpawn::createWithTwoActions(InstantProbe::create(&first), other));
        node->onEnter();
        // Runs at most 40 frames and stops as soon as no action is listed.
        for (int frame = 0; frame < 40 && node->numberOfRunningActions() > 0; ++frame)
        {
            tick(0.1f);
        }

        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        EXPECT_EQ(first, c.runs);
        if (!c.withInterval)
        {
            EXPECT_EQ(second, c.runs);
        }
        node->onExit();
    }
}

TEST_F(Spawn, ListsFoldAndRefuseWhatIsNoAction)
{
    ProbeLog log;
    CCArray* actions = CCArray::create(ActionProbe::create("a", 1.0f, &log), ActionProbe::create("b", 3.0f, &log),
                                       ActionProbe::create("c", 2.0f, &log), nullptr);
    CCSpawn* spawn = CCSpawn::create(actions);
    ASSERT_NE(spawn, nullptr);
    // Three children fold into one spawn lasting the longest of 1, 3 and 2 s.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);

    EXPECT_EQ(CCSpawn::create(CCArray::create()), nullptr);
    EXPECT_EQ(CCSpawn::create(CCArray::create(CCNode::create(), nullptr)), nullptr);
    EXPECT_EQ(CCSpawn::createWithTwoActions(nullptr, ActionProbe::create("a", 1.0f, &log)), nullptr);
}

TEST_F(Spawn, ReverseAndCopyKeepThePadding)
{
    ProbeLog log;
    CCSpawn* spawn = CCSpawn::createWithTwoActions(ActionProbe::create("a", 1.0f, &log),
                                                   ActionProbe::create("b", 2.0f, &log));
    CCActionInterval* reversed = spawn->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
    reversed->startWithTarget(CCNode::create());
    // The reversed pair puts a' in the last 1 s of 2. So 0.75, that is 1.5 s, gives a' (1.5 − 1) /
    // 1 = 0.5, while b' gets 0.75 directly.
    reversed->update(0.75f);
    // The delay now comes before a'.
    EXPECT_EQ(log, (ProbeLog{"b' start", "a' start", "a' update 0.5", "b' update 0.75"}));

    CCSpawn* copy = static_cast<CCSpawn*>(spawn->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    copy->release();

    // A child with no reverse makes the spawn's reverse null.
    EXPECT_EQ(CCSpawn::createWithTwoActions(ActionProbe::create("a", 1.0f, &log), CCActionInterval::create(1.0f))->reverse(),
              nullptr);
}

}
