/*
 * Tests CCRepeatForever around an ActionProbe that logs each start, update and stop. A pass that
 * ends within a step restarts the inner action, and the step's overshoot goes on into the new
 * pass. Stopping the wrapper leaves the inner action running, and reverse wraps the inner action's
 * reverse, or gives null when that has none.
 */
#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCRepeatForever.h"
#include "base_nodes/CCNode.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::ActionProbe;
using lantern_test::ProbeLog;

namespace {

class RepeatForever : public lantern_test::SceneTest
{
};

TEST_F(RepeatForever, TheOvershootOfAPassIsCarriedIntoTheNext)
{
    ProbeLog log;
    CCRepeatForever* forever = CCRepeatForever::create(ActionProbe::create("a", 1.0f, &log));
    forever->startWithTarget(CCNode::create());
    // The first step counts as 0, so the probe only starts and reports progress 0.
    forever->step(0.5f);
    EXPECT_EQ(log, (ProbeLog{"a start", "a update 0"}));

    log.clear();
    // Elapsed goes from 0 to 1.25 in one step: the 1 s pass is completed with update 1, and the
    // 0.25 past its end is given to the fresh pass.
    forever->step(1.25f);
    // The pass ends, the next one shows 0 and then the carried quarter, within the step.
    EXPECT_EQ(log, (ProbeLog{"a update 1", "a start", "a update 0", "a update 0.25"}));
    EXPECT_FALSE(forever->isDone());
}

TEST_F(RepeatForever, StoppingItLeavesTheInnerActionRunning)
{
    ProbeLog log;
    CCRepeatForever* forever = CCRepeatForever::create(ActionProbe::create("a", 1.0f, &log));
    forever->startWithTarget(CCNode::create());
    log.clear();
    // Only the wrapper drops its target; the inner action is not stopped and logs nothing.
    forever->stop();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(forever->getTarget(), nullptr);
    EXPECT_NE(forever->getInnerAction()->getTarget(), nullptr);
}

TEST_F(RepeatForever, ReverseWrapsTheInnerReverseOrGivesNull)
{
    ProbeLog log;
    CCActionInterval* reversed = CCRepeatForever::create(ActionProbe::create("a", 1.0f, &log))->reverse();
    ASSERT_NE(dynamic_cast<CCRepeatForever*>(reversed), nullptr);
    reversed->startWithTarget(CCNode::create());
    // The probe's reverse is named with a trailing quote, so this line shows the wrapper started
    // the reversed inner action.
    EXPECT_EQ(log, ProbeLog{"a' start"});

    // A plain interval has no reverse, so the wrapper's reverse is null too; a null inner action
    // makes create return null.
    EXPECT_EQ(CCRepeatForever::create(CCActionInterval::create(1.0f))->reverse(), nullptr);
    EXPECT_EQ(CCRepeatForever::create(nullptr), nullptr);
}

}
