/*
 * Checks the instant actions that show, hide, toggle, flip, place and remove a node. Each one is
 * run through a sprite's action manager, and the sprite's visibility, flips and position are
 * compared with what is expected. Other tests step actions that have no target, run flips on plain
 * nodes, follow retain counts while a node removes itself, and copy and reverse each action. The
 * fixture supplies stripFrame and tick.
 */
#include <functional>
#include <typeinfo>

#include <gtest/gtest.h>

#include "cocoa/CCPoolManager.h"

#include "SpriteActionFixture.h"
#include "actions/CCDelayTime.h"
#include "actions/CCFlipX.h"
#include "actions/CCFlipY.h"
#include "actions/CCHide.h"
#include "actions/CCPlace.h"
#include "actions/CCRemoveSelf.h"
#include "actions/CCSequence.h"
#include "actions/CCShow.h"
#include "actions/CCToggleVisibility.h"
#include "base_nodes/CCNode.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCPointExtension.h"

using namespace lantern;

namespace {

class InstantActions : public lantern_test::SpriteActionTest
{
};

// What a sprite looks like to these actions.
struct SpriteState
{
    bool visible;
    bool flipX;
    bool flipY;
    CCPoint position;

    // Snapshot of the four properties that the actions here can change.
    static SpriteState of(CCSprite* sprite)
    {
        return {sprite->isVisible(), sprite->isFlipX(), sprite->isFlipY(), sprite->getPosition()};
    }
    bool operator==(const SpriteState& o) const
    {
        return visible == o.visible && flipX == o.flipX && flipY == o.flipY && position.equals(o.position);
    }
};

TEST_F(InstantActions, EachActsOnItsTargetInItsFirstStepAndIsDone)
{
    // Reversed show acts as hide and reversed hide as show. A reversed flip takes the opposite
    // flag, so reversing twice gives flip x true back, and two toggles cancel out.
    struct Case
    {
        const char* name;
        std::function<CCFiniteTimeAction*()> make;
        SpriteState after;
    };
    // The sprite starts visible, unflipped, at (1, 2).
    const Case cases[] = {
        {"show", [] { return CCShow::create(); }, {true, false, false, ccp(1, 2)}},
        {"hide", [] { return CCHide::create(); }, {false, false, false, ccp(1, 2)}},
        {"toggle", [] { return CCToggleVisibility::create(); }, {false, false, false, ccp(1, 2)}},
        {"flip x", [] { return CCFlipX::create(true); }, {true, true, false, ccp(1, 2)}},
        {"flip y", [] { return CCFlipY::create(true); }, {true, false, true, ccp(1, 2)}},
        {"place", [] { return CCPlace::create(ccp(30, 40)); }, {true, false, false, ccp(30, 40)}},
        {"show reversed", [] { return CCShow::create()->reverse(); }, {false, false, false, ccp(1, 2)}},
        {"hide reversed", [] { return CCHide::create()->reverse(); }, {true, false, false, ccp(1, 2)}},
        {"flip x reversed twice", [] { return CCFlipX::create(true)->reverse()->reverse(); }, {true, true, false, ccp(1, 2)}},
        {"flip y reversed", [] { return CCFlipY::create(true)->reverse(); }, {true, false, false, ccp(1, 2)}},
        {"toggle twice", [] { return CCSequence::create(CCToggleVisibility::create(), CCToggleVisibility::create(), nullptr); },
         {true, false, false, ccp(1, 2)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh sprite for each case, so no case sees another's changes.
        CCSprite* sprite = CCSprite::createWithSpriteFrame(stripFrame(0));
        sprite->setPosition(ccp(1, 2));
        sprite->runAction(c.make());
        sprite->onEnter();

        tick(0.1f);
        if (sprite->numberOfRunningActions() > 0)
        {
            tick(0.1f);  // a sequence ends a step later
        }

        EXPECT_TRUE(SpriteState::of(sprite) == c.after);
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
        sprite->onExit();
    }
}

TEST_F(InstantActions, WithoutATargetTheirUpdatesChangeNothing)
{
    // These are never started, so each step runs with no target.
    CCFiniteTimeAction* actions[] = {CCFlipX::create(true), CCFlipY::create(true), CCShow::create(),
                                     CCHide::create(), CCToggleVisibility::create(), CCPlace::create(ccp(3, 3)),
                                     CCRemoveSelf::create(true)};
    for (CCFiniteTimeAction* action : actions)
    {
        SCOPED_TRACE(typeid(*action).name());
        action->step(0.1f);
        // One step of a zero-length action must leave it done.
        EXPECT_TRUE(action->isDone());
    }
}

TEST_F(InstantActions, FlipsOfANodeThatIsNoSpriteChangeNothingAndFinishOnTime)
{
    CCFiniteTimeAction* flips[] = {CCFlipX::create(true), CCFlipY::create(true)};
    // A plain CCNode has no flip to set; the flip must still finish within one tick.
    for (CCFiniteTimeAction* flip : flips)
    {
        SCOPED_TRACE(typeid(*flip).name());
        CCNode* node = CCNode::create();
        node->runAction(flip);
        node->onEnter();
        tick(0.1f);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        node->onExit();
    }
}

// A node that says when it is destroyed.
class WatchedNode : public CCNode
{
public:
    // Writes true through the pointer when destroyed, so the test can see the node go.
    explicit WatchedNode(bool* destroyed) : m_destroyed(destroyed) {}
    ~WatchedNode() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST_F(InstantActions, RemoveSelfWithCleanUpStopsTheNodesActionsAndLetsGoOfIt)
{
    bool destroyed = false;
    CCNode* parent = CCNode::create();
    // Retained so that the parent outlives the pool pop below.
    parent->retain();
    CCNode* node = new WatchedNode(&destroyed);
    node->init();
    parent->addChild(node);
    node->runAction(CCRemoveSelf::create(true));
    node->runAction(CCPlace::create(ccp(9, 9)));
    parent->onEnter();
    // Drops the reference from new, leaving only the ones held by the parent and the actions.
    node->release();
    ASSERT_EQ(node->retainCount(), 4u);  // the parent, the actions' element and the two actions

    tick(0.1f);
    // The actions made by create live to the end of the frame, and the node with them.
    CCPoolManager::sharedPoolManager()->pop();

    // The place never ran; the element let go of the node at the end of its pass, the actions
    // with the frame.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->onExit();
    parent->release();
}

TEST_F(InstantActions, RemoveSelfWithoutCleanUpLeavesTheOtherActionsRunning)
{
    CCNode* parent = CCNode::create();
    CCNode* node = CCNode::create();
    parent->addChild(node);
    node->runAction(CCRemoveSelf::create(false));
    node->runAction(CCPlace::create(ccp(9, 9)));
    node->runAction(CCDelayTime::create(1.0f));
    parent->onEnter();

    // With cleanup off, removing itself does not stop the node's other actions.
    tick(0.1f);

    // The others ran in the same pass and the delay is still listed.
    EXPECT_EQ(node->getParent(), nullptr);
    // The place ran in the same pass as the removal.
    EXPECT_EQ(node->getPosition().x, 9.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(InstantActions, CopiesAndReversesKeepTheClassAndTheParameters)
{
    CCFiniteTimeAction* actions[] = {CCShow::create(), CCHide::create(), CCToggleVisibility::create(),
                                     CCFlipX::create(true), CCFlipY::create(false), CCPlace::create(ccp(4, 5)),
                                     CCRemoveSelf::create(false)};
    for (CCFiniteTimeAction* action : actions)
    {
        SCOPED_TRACE(typeid(*action).name());
        // A tag set on the original must come across to the copy.
        action->setTag(8);
        CCFiniteTimeAction* copy = static_cast<CCFiniteTimeAction*>(action->copy());
        EXPECT_EQ(typeid(*copy), typeid(*action));
        EXPECT_EQ(copy->getTag(), 8);
        EXPECT_EQ(copy->getDuration(), 0.0f);
        copy->release();
        // Every instant action here has a reverse.
        EXPECT_NE(action->reverse(), nullptr);
    }
}

}
