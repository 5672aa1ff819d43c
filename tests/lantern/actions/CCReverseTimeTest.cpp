#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCHide.h"
#include "actions/CCReverseTime.h"
#include "actions/CCSequence.h"
#include "base_nodes/CCNode.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::ActionProbe;
using lantern_test::ProbeLog;

namespace {

class ReverseTime : public lantern_test::SceneTest
{
};

TEST_F(ReverseTime, ASequenceRunsBackwardsFromItsEnd)
{
    struct Case
    {
        float t;
        ProbeLog log;
    };
    const Case cases[] = {
        // The first update runs a to its end and starts b at its end.
        {0.0f, {"a start", "a update 1", "a stop", "b start", "b update 1"}},
        {0.25f, {"b update 0.5"}},
        // Entering the first half rewinds and stops b and starts a again, backwards.
        {0.75f, {"b update 0", "b stop", "a start", "a update 0.5"}},
        {1.0f, {"a update 0"}},
    };
    ProbeLog log;
    CCReverseTime* reversed = CCReverseTime::create(
        CCSequence::createWithTwoActions(ActionProbe::create("a", 1.0f, &log), ActionProbe::create("b", 1.0f, &log)));
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
    reversed->startWithTarget(CCNode::create());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        log.clear();
        reversed->update(c.t);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(ReverseTime, ItsReverseIsACopyOfTheInnerAction)
{
    ProbeLog log;
    CCActionInterval* again = CCReverseTime::create(ActionProbe::create("a", 2.0f, &log))->reverse();
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->getDuration(), 2.0f);
    again->startWithTarget(CCNode::create());
    again->update(0.25f);
    EXPECT_EQ(log, (ProbeLog{"a start", "a update 0.25"}));
    EXPECT_EQ(CCReverseTime::create(nullptr), nullptr);
}

// The reverse of a reversed instant action is an interval that runs it, never the instant
// action taken for one.
TEST_F(ReverseTime, TheReverseOfAReversedInstantActionRunsIt)
{
    CCActionInterval* again = CCReverseTime::create(CCHide::create())->reverse();
    ASSERT_NE(again, nullptr);
    EXPECT_LT(again->getDuration(), 0.001f);
    CCNode* node = CCNode::create();
    again->startWithTarget(node);
    again->update(1.0f);
    EXPECT_FALSE(node->isVisible());
}

}
