/*
 * Checks the limit CCNode::kMaxNodeTreeDepth on how deep a node tree may grow. addChild accepts a
 * child only when the parent's depth, plus one, plus the height of the child's own subtree stays
 * within the limit, whichever end the tree is built from. Refusal is observed as the child keeping
 * its old parent and as a message printed to stdout. The fixture captures stdout in SetUp and ends
 * the capture in TearDown, so a test that reads the output must start a new capture before it
 * ends. TearDown also pops the pool manager before the base fixture tears down.
 */
#include <string>

#include <gtest/gtest.h>

#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

// kLimit counts levels below a root: a chain of kLimit nodes under a root is accepted, and one
// node more is refused.
const unsigned int kLimit = CCNode::kMaxNodeTreeDepth;

// Far more levels than the C stack could walk through recursively.
const unsigned int kHostileLevels = 200000;

class NodeDepthTest : public lantern_test::SceneTest
{
protected:
    void TearDown() override
    {
        // Ends the capture begun in SetUp and drops its text, so every test must leave a capture
        // running.
        testing::internal::GetCapturedStdout();
        CCPoolManager::sharedPoolManager()->pop();
        lantern_test::SceneTest::TearDown();
    }

    void SetUp() override
    {
        lantern_test::SceneTest::SetUp();
        // Refusal messages go into the capture, where tests can search them, rather than onto the
        // console.
        testing::internal::CaptureStdout();
    }

    // A chain whose top has `levels` levels below it; returns the bottom node.
    static CCNode* chainBelow(CCNode* top, unsigned int levels)
    {
        // Builds a straight chain, checking each level; with levels 0 it returns top itself.
        CCNode* bottom = top;
        for (unsigned int i = 0; i < levels; ++i)
        {
            CCNode* child = CCNode::create();
            bottom->addChild(child);
            // Reports the level at which a chain that should fit was refused.
            EXPECT_EQ(child->getParent(), bottom) << "level " << i + 1;
            bottom = child;
        }
        return bottom;
    }

    static unsigned int levelsAbove(CCNode* node)
    {
        // Counts ancestors only, so a root gives 0 and the bottom of a chain of n levels gives n.
        unsigned int levels = 0;
        for (CCNode* p = node->getParent(); p; p = p->getParent())
        {
            ++levels;
        }
        return levels;
    }

    // Every recursive walk over the tree, the way a scene goes through them.
    static void walkAsARunningScene(CCNode* root)
    {
        // Each call runs down the whole tree in the order a scene uses, which is why the depth of
        // the tree matters for these calls.
        root->onEnter();
        root->onEnterTransitionDidFinish();
        root->visit();
        root->onExitTransitionDidStart();
        root->onExit();
        root->cleanup();
    }
};

TEST_F(NodeDepthTest, BuildingDownwardStopsAtTheLimit)
{
    CCNode* root = CCNode::create();
    // The root is entered first, so every accepted child enters at once; isRunning on the bottom
    // checks that it reached the deepest level.
    root->onEnter();
    CCNode* bottom = root;
    unsigned int accepted = 0;
    // Two attempts past the limit: the first refusal breaks the loop, so accepted counts only the
    // levels that fit.
    for (unsigned int i = 0; i < kLimit + 2; ++i)
    {
        CCNode* child = CCNode::create();
        bottom->addChild(child);
        if (child->getParent() != bottom)
        {
            break;
        }
        bottom = child;
        ++accepted;
    }
    EXPECT_EQ(accepted, kLimit);
    EXPECT_EQ(levelsAbove(bottom), kLimit);
    EXPECT_TRUE(bottom->isRunning());
    // The root leaves before the full walk, because that walk enters it again.
    root->onExit();
    walkAsARunningScene(root);
    // The refused addChild printed a message naming the limit; a new capture follows so TearDown
    // has one to end.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("beyond the limit of 1024"), std::string::npos);
    testing::internal::CaptureStdout();
}

TEST_F(NodeDepthTest, AHostileChainBuiltUpwardNeverOutgrowsTheLimit)
{
    // Built from the bottom, each new node taking the chain so far: cheap for each step,
    // and before the limit deep enough to overflow the stack once it entered a scene.
    CCNode* top = CCNode::create();
    // Each step puts the whole chain under a new parent, so the chain's height is what the limit
    // checks here; it stops growing at kLimit levels below the top.
    unsigned int levels = 0;
    for (unsigned int i = 0; i < kHostileLevels; ++i)
    {
        CCNode* parent = CCNode::create();
        parent->addChild(top);
        if (top->getParent() != parent)
        {
            break;
        }
        top = parent;
        ++levels;
    }
    // kLimit is the most the chain may hold below its top, so the next wrap was the one refused.
    EXPECT_EQ(levels, kLimit);

    CCNode* scene = CCNode::create();
    scene->onEnter();
    // Under the scene the chain would reach kLimit + 1 levels, so it is refused; the top stays
    // parentless and is walked as its own root.
    scene->addChild(top);
    EXPECT_EQ(top->getParent(), nullptr) << "one level more than the chain may have";
    walkAsARunningScene(top);
    scene->onExit();
}

TEST_F(NodeDepthTest, TheParentsDepthAndTheChildsHeightAddUp)
{
    struct Case
    {
        unsigned int parentDepth;
        unsigned int childHeight;
        bool accepted;
    };
    // A case is accepted exactly when parentDepth + 1 + childHeight ≤ kLimit: 500 + 1 + (kLimit −
    // 501) = kLimit fits, while 500 + 1 + (kLimit − 500) = kLimit + 1 does not.
    const Case cases[] = {
        {kLimit - 1, 0, true},
        {kLimit, 0, false},
        {0, kLimit - 1, true},
        {0, kLimit, false},
        {500, kLimit - 501, true},
        {500, kLimit - 500, false},
    };
    for (const Case& c : cases)
    {
        CCNode* root = CCNode::create();
        CCNode* parent = chainBelow(root, c.parentDepth);
        CCNode* child = CCNode::create();
        // Gives the child childHeight levels of its own below it before it is added.
        chainBelow(child, c.childHeight);
        parent->addChild(child);
        EXPECT_EQ(child->getParent() == parent, c.accepted) << c.parentDepth << " + 1 + " << c.childHeight;
    }
}

TEST_F(NodeDepthTest, ATrimmedSubtreeCountsOnlyWhatItStillHolds)
{
    CCNode* subtree = CCNode::create();
    CCNode* middle = CCNode::create();
    subtree->addChild(middle);
    // subtree now has middle plus kLimit − 1 levels below that, a height of kLimit.
    chainBelow(middle, kLimit - 1);
    ASSERT_EQ(middle->getParent(), subtree);

    CCNode* deepParent = chainBelow(CCNode::create(), kLimit - 2);
    // deepParent sits at depth kLimit − 2, so subtree's deepest node would land at (kLimit − 2) +
    // 1 + kLimit, and it is refused.
    deepParent->addChild(subtree);
    EXPECT_EQ(subtree->getParent(), nullptr);

    // With middle gone, subtree has height 0 and fits at depth kLimit − 1.
    subtree->removeChild(middle, true);
    deepParent->addChild(subtree);
    EXPECT_EQ(subtree->getParent(), deepParent);
    // Its own child may still go one level further down, and no more.
    CCNode* leaf = CCNode::create();
    // leaf lands at depth kLimit, the deepest allowed; its own child would be at kLimit + 1 and is
    // refused.
    subtree->addChild(leaf);
    EXPECT_EQ(leaf->getParent(), subtree);
    leaf->addChild(CCNode::create());
    EXPECT_EQ(leaf->getChildrenCount(), 0u);

    // The removed part is measured when it is added again: it fits only right under a root.
    CCNode* root = CCNode::create();
    CCNode* rootChild = CCNode::create();
    root->addChild(rootChild);
    // middle still holds kLimit − 1 levels; under rootChild at depth 1 its bottom would reach 2 +
    // (kLimit − 1) = kLimit + 1, while directly under root it reaches exactly kLimit.
    rootChild->addChild(middle);
    EXPECT_EQ(middle->getParent(), nullptr);
    root->addChild(middle);
    EXPECT_EQ(middle->getParent(), root);
}

TEST_F(NodeDepthTest, CyclesAreStillRefusedAtAnyDepth)
{
    CCNode* root = CCNode::create();
    CCNode* bottom = chainBelow(root, 100);
    // Adding an ancestor, and adding a node to itself, both form cycles; at 100 levels the depth
    // limit is far off, so these refusals come from the cycle check and its message.
    bottom->addChild(root);
    bottom->addChild(bottom);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(bottom->getChildrenCount(), 0u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("can not add a node under itself"), std::string::npos);
    testing::internal::CaptureStdout();
}

}
