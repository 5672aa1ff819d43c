/*
 * Tests for lantern actions: how a copy relates to its original, what stop() clears, how an action
 * keeps the node it ran on alive, how CCSpeed rescales its inner action's time, and how CCFollow
 * moves its target. Each test builds nodes and actions, drives them through the fixture's action
 * manager, through tick() or by calling step() directly, and checks targets, elapsed time,
 * positions and retain counts. The fixture's window is 480 x 320, which the CCFollow expectations
 * rely on.
 */
#include <typeinfo>

#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCAction.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "actions/CCRepeat.h"
#include "actions/CCRotateBy.h"
#include "cocoa/CCPoolManager.h"
#include "base_nodes/CCNode.h"
#include "support/SceneTestFixture.h"
#include "support/TimeTable.h"

using namespace lantern;
using lantern_test::framesUntilFinished;
using lantern_test::RunCounter;

namespace {

// Adds nothing of its own; director() and actionManager() used below come from SceneTest.
class ActionTest : public lantern_test::SceneTest
{
};

TEST_F(ActionTest, CopyReturnsAnActionOfTheSameClassWithTheTagButNoTarget)
{
    CCNode* followed = CCNode::create();
    // One of each kind: a plain action, an interval, a CCSpeed wrapping an interval, and a
    // CCFollow.
    CCAction* originals[] = {
        new CCAction(),
        CCActionInterval::create(2.0f),
        CCSpeed::create(CCActionInterval::create(1.0f), 2.0f),
        CCFollow::create(followed),
    };
    // Only this one comes from new; autorelease hands that reference to the pool, as with the ones
    // made by create().
    originals[0]->autorelease();
    CCNode* target = CCNode::create();
    for (CCAction* original : originals)
    {
        SCOPED_TRACE(typeid(*original).name());
        original->setTag(42);
        // Starting before copying shows that a copy does not take over the running target.
        original->startWithTarget(target);

        CCAction* copy = static_cast<CCAction*>(original->copy());

        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), typeid(*original));
        EXPECT_EQ(copy->getTag(), 42);
        EXPECT_EQ(copy->getTarget(), nullptr);
        EXPECT_EQ(copy->getOriginalTarget(), nullptr);
        // Not autoreleased: the caller owns the one reference.
        EXPECT_EQ(copy->retainCount(), 1u);
        copy->release();
    }
}

TEST_F(ActionTest, StopClearsTheTargetAndKeepsTheOriginal)
{
    CCNode* node = CCNode::create();
    // Made with new, so this test owns the reference and releases it at the end.
    CCAction* action = new CCAction();
    action->startWithTarget(node);
    action->stop();

    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node);
    // No tag was ever set, so it keeps the invalid default; stop() does not change the tag.
    EXPECT_EQ(action->getTag(), kCCActionTagInvalid);
    EXPECT_TRUE(action->isDone());
    action->release();
}

// A node that says when it goes.
class WatchedNode : public CCNode
{
public:
    // The flag must outlive the node, because the destructor writes through it.
    explicit WatchedNode(bool* gone) : m_gone(gone) {}
    ~WatchedNode() override { *m_gone = true; }

private:
    bool* m_gone;
};

// A script may keep an action after its node left the scene and every other owner, and ask
// for the node it ran on: the action keeps that node alive until it lets go of it.
TEST_F(ActionTest, AnActionKeepsTheNodeItLastStartedOnAlive)
{
    // Each case ends the action in a different way, while the test still holds an extra reference
    // to it.
    const struct
    {
        const char* how;
        void (*end)(CCNode* node, CCAction* action);
    } cases[] = {
        {"stopped by its node", [](CCNode* node, CCAction*) { node->stopAllActions(); }},
        {"finished", [](CCNode* node, CCAction*) {
             // tick(2.0f) runs past the rotation's 1 s, so the action finishes on its own.
             node->onEnter();
             tick(2.0f);
             node->onExit();
             // The manager lets go of a target once its last action is gone, not in the same step.
             node->cleanup();
         }},
        {"stopped alone", [](CCNode* node, CCAction* action) { node->stopAction(action); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        bool gone = false;
        WatchedNode* node = new WatchedNode(&gone);
        node->init();
        CCAction* action = CCRotateBy::create(1.0f, 90.0f);
        // The extra reference stands in for a script keeping the action after the node lets go of
        // it.
        action->retain();
        node->runAction(action);
        c.end(node, action);
        // Drops the reference that new gave; after this only the action should be keeping the node
        // alive.
        node->release();

        ASSERT_FALSE(gone) << "the action still names the node";
        EXPECT_EQ(action->getOriginalTarget(), node);
        action->release();
        // Draining the pool lets any pending autorelease on the action take effect, so the action
        // goes and takes the node with it.
        CCPoolManager::sharedPoolManager()->pop();
        EXPECT_TRUE(gone);
    }
}

TEST_F(ActionTest, SpeedScalesTheInnerActionsTime)
{
    struct Case
    {
        float speed;
        int frames;  // -1: never finishes
    };
    // dt 0.25: the first step counts as time 0, then speed 2 reaches 1 s in two more.
    for (const Case& c : {Case{2.0f, 3}, Case{1.0f, 5}, Case{0.0f, -1}})
    {
        SCOPED_TRACE(c.speed);
        CCNode* node = CCNode::create();
        node->runAction(CCSpeed::create(CCActionInterval::create(1.0f), c.speed));
        node->onEnter();

        // 20 frames bound the wait; at speed 0 the action is still running then, which gives -1.
        // Speed 1: the step at time 0 plus four steps of 0.25 makes 5.
        EXPECT_EQ(framesUntilFinished(node, 0.25f, 20), c.frames);

        node->onExit();
        // Removes the action before the next case builds a new node.
        node->stopAllActions();
    }
}

// The scaled steps add up to the inner action's time the same way unscaled ones do.
TEST_F(ActionTest, SpeedRunsEveryRepetitionOnceAndEndsOnTime)
{
    for (float speed : {2.0f, 0.75f})
    {
        SCOPED_TRACE(speed);
        // forEachTimeCase supplies each inner duration, repetition count and sequence of frame
        // steps.
        lantern_test::forEachTimeCase([speed](float duration, unsigned int times,
                                              const lantern_test::FrameSteps& steps) {
            RunCounter::Counts counts;
            CCNode* node = CCNode::create();
            node->onEnter();
            node->runAction(CCSpeed::create(CCRepeat::create(RunCounter::create(duration, &counts), times), speed));

            lantern_test::FrameStepper stepper(steps);
            // For example, 1 s repeated 3 times at speed 2 should end at 1.5 s.
            const double expected = static_cast<double>(duration) * times / speed;
            // The extra second bounds the run, so an action that never ends still fails the test
            // instead of hanging it.
            const double end = lantern_test::secondsUntilFinished(node, stepper, expected + 1.0);
            EXPECT_EQ(counts.ends, times);
            EXPECT_EQ(counts.faults, 0u);
            // The end is only seen on the frame that crosses it, so it may fall up to one step
            // after the exact time.
            EXPECT_TRUE(lantern_test::endedWithinOneFrame(end, stepper.lastStep(), expected));
            node->onExit();
        });
    }
}

TEST_F(ActionTest, SpeedCanChangeWhileRunning)
{
    CCActionInterval* inner = CCActionInterval::create(1.0f);
    CCSpeed* speed = CCSpeed::create(inner, 1.0f);
    CCNode* node = CCNode::create();
    // Starting the CCSpeed also starts the inner action on the same node.
    speed->startWithTarget(node);
    EXPECT_EQ(inner->getTarget(), node);

    // The first step only marks the start, so elapsed stays 0; the next 0.1 at speed 4 adds 0.4.
    speed->step(0.1f);
    speed->setSpeed(4.0f);
    speed->step(0.1f);
    EXPECT_FLOAT_EQ(inner->getElapsed(), 0.4f);
    EXPECT_FLOAT_EQ(speed->getSpeed(), 4.0f);

    // Stopping the wrapper also stops the inner action and clears both targets.
    speed->stop();
    EXPECT_EQ(inner->getTarget(), nullptr);
    EXPECT_EQ(speed->getTarget(), nullptr);
}

TEST_F(ActionTest, SpeedRefusesANullActionAndAMissingReverse)
{
    EXPECT_EQ(CCSpeed::create(nullptr, 1.0f), nullptr);
    // A plain interval has no reverse.
    EXPECT_EQ(CCSpeed::create(CCActionInterval::create(1.0f), 2.0f)->reverse(), nullptr);
}

TEST_F(ActionTest, SpeedCopyCopiesTheInnerAction)
{
    CCActionInterval* inner = CCActionInterval::create(3.0f);
    CCSpeed* speed = CCSpeed::create(inner, 0.5f);
    CCNode* node = CCNode::create();

    CCSpeed* copy = static_cast<CCSpeed*>(speed->copy());
    copy->startWithTarget(node);
    // The zero step is the starting step, so the 4 s step counts in full: 4 x 0.5 = 2 s of the
    // inner 3 s.
    copy->step(0.0f);
    copy->step(4.0f);

    // 4 s at half speed: 2 of the copy's 3 s; the original's inner action never moved.
    EXPECT_FLOAT_EQ(copy->getSpeed(), 0.5f);
    EXPECT_FALSE(copy->isDone());
    EXPECT_EQ(inner->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(inner->getElapsed(), 0.0f);
    // 2 more seconds at half speed add 1, reaching the inner 3 s.
    copy->step(2.0f);
    EXPECT_TRUE(copy->isDone());
    copy->release();
}

// One row for the follow test: a world rectangle, where the followed node is, and where the layer
// should end up.
struct FollowCase
{
    const char* name;
    CCRect world;
    CCPoint followedAt;
    CCPoint expected;
};

TEST_F(ActionTest, FollowKeepsTheFollowedNodeCentredWithinTheWorld)
{
    // The window is 480 x 320; a target that must not move stays at (7, 7).
    const FollowCase cases[] = {
        {"no boundary", CCRectZero, CCPoint(100, 50), CCPoint(140, 110)},
        {"no boundary, far away", CCRectZero, CCPoint(-1000, 2000), CCPoint(1240, -1840)},
        {"world equals the screen", CCRect(0, 0, 480, 320), CCPoint(100, 50), CCPoint(7, 7)},
        {"wide world, inside", CCRect(0, 0, 2000, 1000), CCPoint(600, 400), CCPoint(-360, -240)},
        {"wide world, clamped low", CCRect(0, 0, 2000, 1000), CCPoint(10, 10), CCPoint(0, 0)},
        {"wide world, clamped high", CCRect(0, 0, 2000, 1000), CCPoint(5000, 5000), CCPoint(-1520, -680)},
        // Narrower than the screen: x sits between its two boundaries, y follows.
        {"narrow tall world", CCRect(0, 0, 200, 1000), CCPoint(100, 500), CCPoint(140, -340)},
        {"narrow tall world, clamped", CCRect(0, 0, 200, 1000), CCPoint(0, 5000), CCPoint(140, -680)},
    };
    for (const FollowCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* layer = CCNode::create();
        CCNode* followed = CCNode::create();
        // The followed node must be running in the scene; once it leaves, the follow ends.
        followed->onEnter();
        layer->setPosition(CCPoint(7, 7));
        followed->setPosition(c.followedAt);
        layer->runAction(CCFollow::create(followed, c.world));
        layer->onEnter();

        // One update puts the layer where the followed node appears at the window centre. With no
        // boundary, (100, 50) gives (240-100, 160-50) = (140, 110). With a 2000 x 1000 world the
        // low limits are 480-2000 = -1520 and 320-1000 = -680, and the high limit is 0; (5000,
        // 5000) and (10, 10) are clamped to these.
        actionManager()->update(0.1f);

        EXPECT_FLOAT_EQ(layer->getPosition().x, c.expected.x);
        EXPECT_FLOAT_EQ(layer->getPosition().y, c.expected.y);
        // A follow has no duration, so after an update it is still running.
        EXPECT_EQ(layer->numberOfRunningActions(), 1u);
        layer->onExit();
        layer->stopAllActions();
        followed->onExit();
    }
}

TEST_F(ActionTest, FollowEndsWhenTheFollowedNodeLeavesTheScene)
{
    CCNode* layer = CCNode::create();
    CCNode* followed = CCNode::create();
    followed->onEnter();
    CCFollow* follow = CCFollow::create(followed);
    // Created without a world rectangle, so no boundary applies.
    EXPECT_FALSE(follow->isBoundarySet());
    layer->runAction(follow);
    layer->onEnter();

    actionManager()->update(0.1f);
    EXPECT_EQ(layer->numberOfRunningActions(), 1u);

    // Once the followed node has left, the next update removes the follow from the layer.
    followed->onExit();
    actionManager()->update(0.1f);
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
    layer->onExit();
}

TEST_F(ActionTest, FollowRefusesANullNode)
{
    EXPECT_EQ(CCFollow::create(nullptr), nullptr);
}

TEST_F(ActionTest, FollowCopyKeepsTheBoundaries)
{
    CCNode* followed = CCNode::create();
    followed->onEnter();
    followed->setPosition(CCPoint(0, 5000));
    CCFollow* follow = CCFollow::create(followed, CCRect(0, 0, 200, 1000));
    // The copy keeps what was measured at creation, not the window of today.
    director()->setWinSizeInPoints(CCSize(1000, 1000));
    CCFollow* copy = static_cast<CCFollow*>(follow->copy());
    CCNode* layer = CCNode::create();
    copy->startWithTarget(layer);

    copy->step(0.1f);

    EXPECT_TRUE(copy->isBoundarySet());
    // These are the 480 x 320 results (x centred at 140, y clamped at -680), not the ones for the
    // 1000 x 1000 window set above.
    EXPECT_FLOAT_EQ(layer->getPosition().x, 140);
    EXPECT_FLOAT_EQ(layer->getPosition().y, -680);
    copy->release();
    // Leaves the scene so the followed node is no longer running after the test.
    followed->onExit();
}

}
