/*
 * Checks how CCNodeRGBA combines its own opacity and colour with those its parent displays. The
 * displayed value is the node's own value times the parent's displayed value divided by 255,
 * truncated, and a parent passes its displayed values on to its RGBA children only when its own
 * cascade flag for that property is on. A child whose flags are off still receives values but does
 * not pass them further down, and plain CCNode children are skipped. The helper builds
 * initialized, autoreleased nodes.
 */
#include <gtest/gtest.h>

#include "base_nodes/CCNodeRGBA.h"
#include "support/SceneTestFixture.h"

using namespace lantern;

namespace {

class CCNodeRGBATest : public lantern_test::SceneTest
{
protected:
    static CCNodeRGBA* rgba()
    {
        // Built with new, initialized, then autoreleased, so the current autorelease pool holds
        // the reference rather than the test.
        auto* node = new CCNodeRGBA();
        node->init();
        node->autorelease();
        return node;
    }
};

TEST_F(CCNodeRGBATest, StartsOpaqueWhiteWithoutCascade)
{
    CCNodeRGBA* node = rgba();
    EXPECT_EQ(255, node->getOpacity());
    EXPECT_EQ(255, node->getDisplayedOpacity());
    EXPECT_TRUE(ccc3BEqual(ccWHITE, node->getColor()));
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    EXPECT_FALSE(node->isCascadeColorEnabled());
    EXPECT_FALSE(node->isOpacityModifyRGB());
}

TEST_F(CCNodeRGBATest, OpacityCascadesOnlyFromACascadingParent)
{
    struct Case
    {
        bool parentCascades;
        unsigned char expected;
    };
    // With a cascading parent the child shows 128 × 128 / 255 truncated to 64; with a
    // non-cascading parent it shows its own 128.
    for (const Case& c : {Case{true, 64}, Case{false, 128}})
    {
        CCNodeRGBA* parent = rgba();
        parent->setOpacity(128);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        CCNodeRGBA* child = rgba();
        parent->addChild(child);
        child->setCascadeOpacityEnabled(true);
        child->setOpacity(128);  // 128 x 128 / 255 = 64.25, truncated
        EXPECT_EQ(c.expected, child->getDisplayedOpacity()) << c.parentCascades;
        // The node's own opacity is kept apart from the displayed value and is never changed by
        // cascading.
        EXPECT_EQ(128, child->getOpacity());
    }
}

TEST_F(CCNodeRGBATest, ParentPassesDisplayedValuesToEveryRGBAChild)
{
    CCNodeRGBA* parent = rgba();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Children are added before the parent changes its values, so setOpacity and setColor are what
    // push the values down.
    CCNodeRGBA* child = rgba();  // its own flags are off: it still receives, but does not pass on
    CCNodeRGBA* grandchild = rgba();
    CCNode* plain = CCNode::create();
    parent->addChild(child);
    parent->addChild(plain);
    child->addChild(grandchild);

    parent->setOpacity(100);
    parent->setColor(ccc3(255, 128, 0));

    // The child shows the parent's 100 because its own opacity is 255: 255 × 100 / 255 = 100.
    EXPECT_EQ(100, child->getDisplayedOpacity());
    EXPECT_EQ(255, child->getOpacity());
    EXPECT_TRUE(ccc3BEqual(ccc3(255, 128, 0), child->getDisplayedColor()));
    // The grandchild keeps opaque white because its parent, the child, does not cascade.
    EXPECT_EQ(255, grandchild->getDisplayedOpacity());
    EXPECT_TRUE(ccc3BEqual(ccWHITE, grandchild->getDisplayedColor()));
}

TEST_F(CCNodeRGBATest, ColorCascadesPerChannelTruncated)
{
    CCNodeRGBA* parent = rgba();
    parent->setCascadeColorEnabled(true);
    parent->setColor(ccc3(128, 255, 1));
    CCNodeRGBA* child = rgba();
    parent->addChild(child);
    child->setCascadeColorEnabled(true);
    child->setColor(ccc3(128, 100, 254));
    // Per channel: 128 × 128 / 255 = 64.25 → 64, 255 × 100 / 255 = 100, and 1 × 254 / 255 = 0.99 →
    // 0.
    EXPECT_TRUE(ccc3BEqual(ccc3(64, 100, 0), child->getDisplayedColor()));
    EXPECT_TRUE(ccc3BEqual(ccc3(128, 100, 254), child->getColor()));
}

}
