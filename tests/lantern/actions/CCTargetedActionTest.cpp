/*
 * Checks the targeted action, which starts its inner action on a forced node rather than on the
 * node it is started with, and passes updates and stop through to it. Its own target and the
 * forced target both stay set after stop. Copies keep the forced target and the tag, and a null
 * target or null action makes create return null.
 */
#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCTargetedAction.h"
#include "base_nodes/CCNode.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::ActionProbe;
using lantern_test::ProbeLog;

namespace {

class TargetedAction : public lantern_test::SceneTest
{
};

TEST_F(TargetedAction, TheInnerActionRunsOnTheForcedTargetAndItsOwnTargetOutlivesStop)
{
    ProbeLog log;
    CCNode* own = CCNode::create();
    CCNode* forced = CCNode::create();
    ActionProbe* inner = ActionProbe::create("a", 1.0f, &log);
    CCTargetedAction* targeted = CCTargetedAction::create(forced, inner);
    EXPECT_FLOAT_EQ(targeted->getDuration(), 1.0f);

    targeted->startWithTarget(own);
    targeted->update(0.5f);
    // The inner action was started on the forced node, not on own.
    EXPECT_EQ(inner->getTarget(), forced);
    targeted->stop();

    EXPECT_EQ(log, (ProbeLog{"a start", "a update 0.5", "a stop"}));
    EXPECT_EQ(targeted->getTarget(), own);
    EXPECT_EQ(targeted->getForcedTarget(), forced);
    EXPECT_EQ(targeted->reverse(), nullptr);
}

TEST_F(TargetedAction, ACopyKeepsTheForcedTargetAndCopiesTheAction)
{
    ProbeLog log;
    CCNode* forced = CCNode::create();
    CCTargetedAction* targeted = CCTargetedAction::create(forced, ActionProbe::create("a", 1.0f, &log));
    targeted->setTag(3);
    CCTargetedAction* copy = static_cast<CCTargetedAction*>(targeted->copy());
    EXPECT_EQ(copy->getForcedTarget(), forced);
    EXPECT_EQ(copy->getTag(), 3);
    copy->release();

    EXPECT_EQ(CCTargetedAction::create(nullptr, ActionProbe::create("a", 1.0f, &log)), nullptr);
    EXPECT_EQ(CCTargetedAction::create(forced, nullptr), nullptr);
}

}
