#include <typeinfo>

#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCRepeat.h"
#include "base_nodes/CCNode.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::framesUntilFinished;
using lantern_test::ActionProbe;
using lantern_test::InstantProbe;
using lantern_test::IntervalCounter;
using lantern_test::ProbeLog;

namespace {

class Repeat : public lantern_test::SceneTest
{
};

TEST_F(Repeat, AJumpToTheEndFinishesEveryRepetition)
{
    ProbeLog log;
    CCRepeat* repeat = CCRepeat::create(ActionProbe::create("a", 1.0f, &log), 2);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 2.0f);
    repeat->startWithTarget(CCNode::create());
    EXPECT_EQ(log, ProbeLog{"a start"});

    log.clear();
    repeat->update(0.3f);
    EXPECT_EQ(log, ProbeLog{"a update 0.6"});
    EXPECT_FALSE(repeat->isDone());

    log.clear();
    repeat->update(1.0f);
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
    repeat->setDuration(0.0f);
    node->runAction(repeat);
    node->onEnter();

    EXPECT_EQ(framesUntilFinished(node, 0.1f, 5), 2);
    EXPECT_EQ(runs, 3);
    node->onExit();
}

// A repeat that has already run through the repetitions before progress p, with the deadline
// as the float sums leave it there.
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
    void jumpTo(unsigned int total, float deadline)
    {
        m_uTotal = total;
        m_fNextDt = deadline;
    }
};

TEST_F(Repeat, ACatchUpRunsOnlyTheRepetitionsThatHavePassed)
{
    // 10^9 repetitions of 1 ms: one is 10^-9 of the progress, which a deadline of 1/32 can
    // no longer grow by. From there, 0.0313 is 50000 repetitions further on.
    int starts = 0;
    RepeatPartWay* repeat = RepeatPartWay::create(IntervalCounter::create(0.001f, &starts, 1000000), 1000000000u);
    ASSERT_EQ(0.03125f + 1.0e-9f, 0.03125f);
    repeat->startWithTarget(CCNode::create());
    repeat->jumpTo(31250000u, 0.03125f);
    starts = 0;

    ASSERT_NO_THROW(repeat->update(0.0313f));
    EXPECT_NEAR(starts, 50000, 2);
    EXPECT_FALSE(repeat->isDone());
}

TEST_F(Repeat, ReverseAndCopyKeepTheCount)
{
    ProbeLog log;
    CCRepeat* repeat = CCRepeat::create(ActionProbe::create("a", 0.5f, &log), 4);

    CCActionInterval* reversed = repeat->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(typeid(*reversed), typeid(CCRepeat));
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
    reversed->startWithTarget(CCNode::create());
    reversed->update(0.2f);
    EXPECT_EQ(log, (ProbeLog{"a' start", "a' update 0.8"}));

    CCRepeat* copy = static_cast<CCRepeat*>(repeat->copy());
    EXPECT_EQ(typeid(*copy), typeid(CCRepeat));
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    copy->release();

    EXPECT_EQ(CCRepeat::create(CCActionInterval::create(1.0f), 2)->reverse(), nullptr);
    EXPECT_EQ(CCRepeat::create(nullptr, 2), nullptr);
}

}
