// The parallax node: where its children go as it and its ancestors move, which children
// it takes and keeps records for.

#include <gtest/gtest.h>

#include <climits>

#include "TileMapTestFixture.h"
#include "cocoa/CCArray.h"
#include "support/LogLines.h"
#include "tilemap_parallax_nodes/CCParallaxNode.h"
#include "tilemap_parallax_nodes/CCPointObject.h"

using namespace lantern;
using lantern_test::LogLines;

namespace {

using ParallaxNodeTest = lantern_test::TileMapTest;

}

// The expected positions follow −abs + abs × ratio + offset per axis, where abs is the parallax
// node's absolute position. For the first case, abs (100, 0) gives −100 + 50 + 10 = −40. For the
// third, node (40, 0) under root (60, 30) gives abs (100, 30), so x = −100 + 50 + 10 = −40 and y =
// −30 + 30 × 1 + 0 = 0.
TEST_F(ParallaxNodeTest, ChildrenFollowTheAbsolutePositionByTheirRatio)
{
    CCNode* root = CCNode::create();
    CCParallaxNode* parallax = CCParallaxNode::create();
    root->addChild(parallax);
    CCNode* child = CCNode::create();
    child->setTag(7);
    parallax->setPosition(CCPoint(20, 0));
    // The child keeps its own tag, and the z given here becomes its z order.
    parallax->addChild(child, 2, CCPoint(0.5f, 1), CCPoint(10, 0));
    EXPECT_EQ(child->getTag(), 7);
    EXPECT_EQ(child->getZOrder(), 2);
    // Placed at once from the node's own position.
    EXPECT_TRUE(child->getPosition().equals(CCPoint(20, 0)));

    const struct
    {
        CCPoint node;
        CCPoint root;
        CCPoint child;
    } cases[] = {
        {CCPoint(100, 0), CCPoint(0, 0), CCPoint(-40, 0)},
        {CCPoint(0, 0), CCPoint(0, 0), CCPoint(10, 0)},
        // The ancestors' positions count as well.
        {CCPoint(40, 0), CCPoint(60, 30), CCPoint(-40, 0)},
    };
    for (const auto& c : cases)
    {
        parallax->setPosition(c.node);
        root->setPosition(c.root);
        // Children are placed again only when a visit runs, so each case visits from the root so
        // that the root's position is part of the absolute position.
        root->visit();
        EXPECT_TRUE(child->getPosition().equals(c.child)) << child->getPosition().x << "," << child->getPosition().y;
    }
    // Unchanged absolute position: a child moved by hand stays.
    child->setPosition(CCPoint(1, 1));
    root->visit();
    EXPECT_TRUE(child->getPosition().equals(CCPoint(1, 1)));
}

TEST_F(ParallaxNodeTest, OnlyTheRatioFormAddsAndOnlyTakenChildrenGetARecord)
{
    CCParallaxNode* parallax = CCParallaxNode::create();
    CCNode* plain = CCNode::create();
    // The plain addChild forms, with or without a tag, are ignored, so the node never gains a
    // child without a ratio and offset.
    parallax->addChild(plain, 1, 3);
    parallax->addChild(plain);
    EXPECT_EQ(plain->getParent(), nullptr);

    CCNode* owner = CCNode::create();
    CCNode* elsewhere = CCNode::create();
    owner->addChild(elsewhere);
    {
        // A child that already has another parent, a null child and the node itself are each
        // refused, and none leaves a record or a child behind.
        LogLines log;
        parallax->addChild(elsewhere, 0, CCPoint(1, 1), CCPoint());
        parallax->addChild(nullptr, 0, CCPoint(1, 1), CCPoint());
        parallax->addChild(parallax, 0, CCPoint(1, 1), CCPoint());
    }
    EXPECT_EQ(parallax->getParallaxArray()->count(), 0u);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
    // The refused child may go away; the node keeps nothing of it.
    owner->removeAllChildrenWithCleanup(true);
    parallax->setPosition(CCPoint(5, 5));
    parallax->visit();

    CCNode* far = CCNode::create();
    // A z of UINT_MAX is clamped to INT_MAX instead of wrapping to a negative order.
    parallax->addChild(far, UINT_MAX, CCPoint(0, 0), CCPoint());
    EXPECT_EQ(far->getZOrder(), INT_MAX);
    ASSERT_EQ(parallax->getParallaxArray()->count(), 1u);
    EXPECT_EQ(static_cast<CCPointObject*>(parallax->getParallaxArray()->objectAtIndex(0))->getChild(), far);
}

TEST_F(ParallaxNodeTest, RemovingChildrenRemovesTheirRecords)
{
    CCParallaxNode* parallax = CCParallaxNode::create();
    CCNode* a = CCNode::create();
    CCNode* b = CCNode::create();
    parallax->addChild(a, 0, CCPoint(1, 1), CCPoint());
    parallax->addChild(b, 0, CCPoint(2, 2), CCPoint());
    // Each removal path drops the record: removeChild, the child's own removeFromParentAndCleanup,
    // and removeAllChildrenWithCleanup.
    parallax->removeChild(a, true);
    ASSERT_EQ(parallax->getParallaxArray()->count(), 1u);
    EXPECT_EQ(static_cast<CCPointObject*>(parallax->getParallaxArray()->objectAtIndex(0))->getChild(), b);
    b->removeFromParentAndCleanup(true);
    EXPECT_EQ(parallax->getParallaxArray()->count(), 0u);
    parallax->addChild(CCNode::create(), 0, CCPoint(1, 1), CCPoint());
    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getParallaxArray()->count(), 0u);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
    // A visit after everything is gone must find no record that still points at a freed child.
    parallax->visit();
}
