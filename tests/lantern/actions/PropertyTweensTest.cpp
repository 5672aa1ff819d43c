/*
 * Checks interval actions that tween node properties. Rotate-to and skew-to take the short way
 * from the current angle. Moves and jumps add up with each other and with code that moves the
 * node. Jump heights, fades and tint wrapping are traced at set points, and colour tweens on a
 * node without colour still finish. Blink shows the node in set slices and restores its
 * visibility. Copies keep their class and parameters, and by-actions reverse while to-actions do
 * not. rgbaNode supplies a node with colour and opacity, and runToEnd runs an action through the
 * manager until it is done.
 */
#include <functional>
#include <typeinfo>

#include <gtest/gtest.h>

#include "ActionProbe.h"
#include "actions/CCBezierBy.h"
#include "actions/CCBezierTo.h"
#include "actions/CCBlink.h"
#include "actions/CCFadeIn.h"
#include "actions/CCFadeOut.h"
#include "actions/CCFadeTo.h"
#include "actions/CCJumpBy.h"
#include "actions/CCJumpTo.h"
#include "actions/CCMoveBy.h"
#include "actions/CCMoveTo.h"
#include "actions/CCRepeat.h"
#include "actions/CCRotateBy.h"
#include "actions/CCRotateTo.h"
#include "actions/CCScaleBy.h"
#include "actions/CCScaleTo.h"
#include "actions/CCSkewBy.h"
#include "actions/CCSkewTo.h"
#include "actions/CCTintBy.h"
#include "actions/CCTintTo.h"
#include "base_nodes/CCNodeRGBA.h"
#include "support/CCPointExtension.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::framesUntilFinished;

namespace {

class PropertyTweens : public lantern_test::SceneTest
{
protected:
    // Built with new, init and autorelease, so colour and opacity tweens have a target that
    // carries them.
    static CCNodeRGBA* rgbaNode()
    {
        CCNodeRGBA* node = new CCNodeRGBA();
        node->init();
        node->autorelease();
        return node;
    }

    // Starts the action on the node and runs it to its end through the manager.
    static void runToEnd(CCNode* node, CCAction* action)
    {
        node->runAction(action);
        node->onEnter();
        // Steps in 0.1 s for up to 100 frames and expects a positive frame count.
        EXPECT_GT(framesUntilFinished(node, 0.1f, 100), 0);
        node->onExit();
    }
};

TEST_F(PropertyTweens, RotateAndSkewToTakeTheShortWayFromTheAngleWithinATurn)
{
    struct Case
    {
        // from is written to the rotation and both skews, read picks the one property the case
        // checks, and start and end are its values at progress 0 and 1.
        const char* name;
        float from;
        std::function<CCActionInterval*()> make;
        std::function<float(CCNode*)> read;
        float start;
        float end;
    };
    const auto rotation = [](CCNode* n) { return n->getRotationX(); };
    const Case cases[] = {
        {"rotate 350 to 10 turns forward", 350, [] { return CCRotateTo::create(1, 10); }, rotation, 350, 370},
        {"rotate -350 to 10 stays", -350, [] { return CCRotateTo::create(1, 10); }, rotation, -350, -350},
        {"rotate 0 to 720 turns once", 0, [] { return CCRotateTo::create(1, 720); }, rotation, 0, 360},
        // x is taken within half a turn and y within a whole one.
        {"skew x 200 to 0", 200, [] { return CCSkewTo::create(1, 0, 0); }, [](CCNode* n) { return n->getSkewX(); }, 20, 0},
        {"skew y 200 to 0", 200, [] { return CCSkewTo::create(1, 0, 0); }, [](CCNode* n) { return n->getSkewY(); }, 200, 360},
    };
    // Rotating 350 to 10 goes the short way, +20, so it ends at 370 rather than 10. −350 already
    // equals 10 modulo 360, so it stays put. 720 from 0 comes out as one turn, ending at 360.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* node = CCNode::create();
        // All three are set, so each case can read its own property.
        node->setRotation(c.from);
        node->setSkewX(c.from);
        node->setSkewY(c.from);
        CCActionInterval* action = c.make();
        action->startWithTarget(node);
        action->update(0.0f);
        EXPECT_FLOAT_EQ(c.read(node), c.start);
        action->update(1.0f);
        EXPECT_FLOAT_EQ(c.read(node), c.end);
    }
}

// Two moves, a jump with no net offset and a shift by code end at (100 + 10, 50). So each action
// adds its change to what the others and the code have done.
TEST_F(PropertyTweens, PositionActionsAddUpWithEachOtherAndWithCode)
{
    CCNode* node = CCNode::create();
    node->runAction(CCMoveBy::create(1.0f, ccp(100, 0)));
    node->runAction(CCMoveBy::create(1.0f, ccp(0, 50)));
    node->runAction(CCJumpBy::create(1.0f, ccp(0, 0), 30, 2));
    node->onEnter();
    // Six frames, 0.6 s in, pass before the code moves the node.
    for (int frame = 0; frame < 6; ++frame)
    {
        tick(0.1f);
    }
    // Game code moves the node in the middle.
    node->setPosition(ccpAdd(node->getPosition(), ccp(10, 0)));
    while (node->numberOfRunningActions() > 0)
    {
        tick(0.1f);
    }
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    node->onExit();
}

TEST_F(PropertyTweens, JumpHeightPeaksMidJumpAndIsZeroBetweenJumps)
{
    CCNode* node = CCNode::create();
    // Two jumps of height 50 in 1 s mean each jump lasts 0.5 s. So 0.25 is the top of the first
    // jump and 0.5 the landing between them.
    CCJumpBy* jump = CCJumpBy::create(1.0f, ccp(0, 0), 50, 2);
    jump->startWithTarget(node);
    jump->update(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);
    jump->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
}

TEST_F(PropertyTweens, JumpToLandsOnItsDestinationAgainWhenRepeatedOrCopied)
{
    CCJumpTo* jump = CCJumpTo::create(0.5f, ccp(100, 40), 20, 1);
    CCNode* repeated = CCNode::create();
    repeated->setPosition(ccp(20, 10));
    // The repeat's second run and the copy both start from other places and still land on (100,
    // 40).
    runToEnd(repeated, CCRepeat::create(jump, 2));
    EXPECT_NEAR(repeated->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(repeated->getPositionY(), 40, 1e-3);

    CCNode* other = CCNode::create();
    other->setPosition(ccp(-50, 0));
    // The copy is autoreleased so the test need not release it.
    CCAction* copy = static_cast<CCAction*>(jump->copy()->autorelease());
    runToEnd(other, copy);
    EXPECT_NEAR(other->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(other->getPositionY(), 40, 1e-3);
}

TEST_F(PropertyTweens, FadeInIgnoresTheStartOpacityAndFadeToReadsIt)
{
    CCNodeRGBA* node = rgbaNode();
    node->setOpacity(100);
    CCFadeIn* fadeIn = CCFadeIn::create(1.0f);
    fadeIn->startWithTarget(node);
    // Fade in starts from 0, whatever the opacity was.
    fadeIn->update(0.0f);
    EXPECT_EQ(node->getOpacity(), 0);

    node->setOpacity(100);
    CCFadeTo* fadeTo = CCFadeTo::create(1.0f, 0);
    fadeTo->startWithTarget(node);
    fadeTo->update(0.5f);
    // Fade to 0 reads the start value of 100, so half way is 50.
    EXPECT_EQ(node->getOpacity(), 50);
}

TEST_F(PropertyTweens, TintByWrapsAChannelThatLeavesTheByte)
{
    CCNodeRGBA* node = rgbaNode();
    node->setColor(ccc3(200, 10, 0));
    // Runs to the end so the full changes of +100 and −20 are applied, with each channel kept to
    // its low byte.
    runToEnd(node, CCTintBy::create(0.5f, 100, -20, 0));
    EXPECT_EQ(node->getColor().r, 44);   // 300 & 255
    EXPECT_EQ(node->getColor().g, 246);  // -10 & 255
}

TEST_F(PropertyTweens, ColourTweensOnANodeWithoutColourChangeNothingAndFinishOnTime)
{
    CCFiniteTimeAction* actions[] = {CCFadeIn::create(0.2f), CCFadeOut::create(0.2f), CCFadeTo::create(0.2f, 9),
                                     CCTintTo::create(0.2f, 1, 2, 3), CCTintBy::create(0.2f, 1, 2, 3)};
    for (CCFiniteTimeAction* action : actions)
    {
        SCOPED_TRACE(typeid(*action).name());
        CCNode* node = CCNode::create();
        node->runAction(action);
        node->onEnter();
        // 0.2 s in steps of 0.1 s takes three frames.
        EXPECT_EQ(framesUntilFinished(node, 0.1f, 10), 3);
        node->onExit();
    }
}

TEST_F(PropertyTweens, BlinkShowsInTheSecondHalfOfEachSliceAndRestoresVisibility)
{
    struct Case
    {
        float t;
        bool visible;
    };
    // 5 blinks: visible while fmodf (t, 0.2) > 0.1.
    const Case cases[] = {{0.0f, false}, {0.05f, false}, {0.15f, true}, {0.25f, false}, {0.35f, true}, {0.95f, true}};
    // 5 blinks in 1 s make slices of 0.2. At 0.35, fmodf gives 0.15, which is above 0.1, so the
    // node shows.
    CCNode* node = CCNode::create();
    CCBlink* blink = CCBlink::create(1.0f, 5);
    blink->startWithTarget(node);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        blink->update(c.t);
        EXPECT_EQ(node->isVisible(), c.visible);
    }
    // Stop gives back the visibility the node had when the blink started, which is visible here.
    blink->stop();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(PropertyTweens, BlinkWithNoBlinksLeavesTheVisibilityAlone)
{
    CCNode* node = CCNode::create();
    node->setVisible(false);
    CCBlink* blink = CCBlink::create(1.0f, 0);
    // The blink starts with the node hidden. With zero blinks no update touches visibility, so
    // whatever code sets each time stays.
    blink->startWithTarget(node);
    node->setVisible(true);
    blink->update(0.3f);
    EXPECT_TRUE(node->isVisible());
    node->setVisible(false);
    blink->update(0.7f);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(PropertyTweens, CopiesKeepTheirClassAndParameters)
{
    ccBezierConfig config;
    // Only the end point is set; the same config goes to both bezier actions.
    config.endPosition = ccp(30, 0);
    CCActionInterval* actions[] = {
        CCRotateTo::create(2, 45),           CCRotateBy::create(2, 10, 20),     CCMoveBy::create(2, ccp(5, 6)),
        CCMoveTo::create(2, ccp(7, 8)),      CCSkewTo::create(2, 1, 2),         CCSkewBy::create(2, 3, 4),
        CCJumpBy::create(2, ccp(1, 1), 5, 2), CCJumpTo::create(2, ccp(9, 9), 5, 2), CCBezierBy::create(2, config),
        CCBezierTo::create(2, config),       CCScaleTo::create(2, 3),           CCScaleBy::create(2, 3, 4),
        CCBlink::create(2, 3),               CCFadeIn::create(2),               CCFadeOut::create(2),
        CCFadeTo::create(2, 50),             CCTintTo::create(2, 1, 2, 3),      CCTintBy::create(2, -300, 2, 3),
    };
    for (CCActionInterval* action : actions)
    {
        SCOPED_TRACE(typeid(*action).name());
        action->setTag(4);
        CCNodeRGBA* original = rgbaNode();
        CCNodeRGBA* copied = rgbaNode();
        // Each copy must match its original's class, tag and 2 s duration, then run to the same
        // end state on a fresh node.
        CCActionInterval* copy = static_cast<CCActionInterval*>(action->copy()->autorelease());
        EXPECT_EQ(typeid(*copy), typeid(*action));
        EXPECT_EQ(copy->getTag(), 4);
        EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);

        // Both end in the same state.
        runToEnd(original, action);
        runToEnd(copied, copy);
        EXPECT_TRUE(original->getPosition().equals(copied->getPosition()));
        EXPECT_EQ(original->getRotationX(), copied->getRotationX());
        EXPECT_EQ(original->getSkewX(), copied->getSkewX());
        EXPECT_EQ(original->getScaleY(), copied->getScaleY());
        EXPECT_EQ(original->getOpacity(), copied->getOpacity());
        EXPECT_TRUE(ccc3BEqual(original->getColor(), copied->getColor()));
    }
}

TEST_F(PropertyTweens, ReversesUndoTheByActionsAndTheToActionsHaveNone)
{
    struct Case
    {
        const char* name;
        CCActionInterval* action;
        bool reversible;
    };
    ccBezierConfig config;
    config.controlPoint_1 = ccp(0, 40);
    config.controlPoint_2 = ccp(60, 40);
    config.endPosition = ccp(60, 0);
    const Case cases[] = {
        {"rotate by", CCRotateBy::create(1, 30, 60), true}, {"move by", CCMoveBy::create(1, ccp(30, 40)), true},
        {"skew by", CCSkewBy::create(1, 10, 20), true},     {"jump by", CCJumpBy::create(1, ccp(30, 0), 10, 2), true},
        {"bezier by", CCBezierBy::create(1, config), true},  {"scale by", CCScaleBy::create(1, 2, 4), true},
        {"tint by", CCTintBy::create(1, 20, 30, 40), true}, {"fade in", CCFadeIn::create(1), true},
        {"fade out", CCFadeOut::create(1), true},
        {"rotate to", CCRotateTo::create(1, 30), false},    {"skew to", CCSkewTo::create(1, 3, 4), false},
        {"scale to", CCScaleTo::create(1, 2), false},       {"fade to", CCFadeTo::create(1, 20), false},
        {"tint to", CCTintTo::create(1, 1, 2, 3), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCActionInterval* reversed = c.action->reverse();
        // ASSERT ends the whole test at the first case whose reverse is null when it should not
        // be, or the other way round.
        ASSERT_EQ(reversed != nullptr, c.reversible);
        if (!reversed)
        {
            continue;
        }
        // Every case starts the same: position (3, 4), scale 2, colour (100, 100, 100) and opacity
        // 0. After the action and its reverse all of these must be back, except the opacity, which
        // is not checked.
        CCNodeRGBA* node = rgbaNode();
        node->setPosition(ccp(3, 4));
        node->setScale(2);
        node->setColor(ccc3(100, 100, 100));
        node->setOpacity(0);
        runToEnd(node, c.action);
        runToEnd(node, reversed);
        EXPECT_NEAR(node->getPositionX(), 3, 1e-3);
        EXPECT_NEAR(node->getPositionY(), 4, 1e-3);
        EXPECT_NEAR(node->getRotationY(), 0, 1e-3);
        EXPECT_NEAR(node->getSkewY(), 0, 1e-3);
        EXPECT_NEAR(node->getScaleY(), 2, 1e-5);
        EXPECT_TRUE(ccc3BEqual(node->getColor(), ccc3(100, 100, 100)));
    }
}

TEST_F(PropertyTweens, ScaleByTwoReversedIsAHalf)
{
    CCNode* node = CCNode::create();
    node->setScale(4);
    // Scale by 2 reversed scales by 1/2, so 4 becomes 2.
    runToEnd(node, CCScaleBy::create(0.2f, 2)->reverse());
    EXPECT_FLOAT_EQ(node->getScale(), 2);
}

}
