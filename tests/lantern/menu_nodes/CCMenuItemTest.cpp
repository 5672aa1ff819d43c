/*
 * Checks menu items: activation and enabling, the hit rectangle, the zoom of label items, the tint
 * of disabled labels, the static defaults of font items, the state images of sprite items, and how
 * toggles cycle, replace and forward to their sub-items. Target counts selector calls and records
 * a toggle's selected index at the moment of the call, which shows that the index has already
 * moved on. The fixture's TearDown puts back the shared font defaults and removes running actions,
 * because both outlive a case. advance drives the director's action manager directly instead of
 * running frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CCPointExtension.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCLabelTTF.h"
#include "menu_nodes/CCMenuItemFont.h"
#include "menu_nodes/CCMenuItemLabel.h"
#include "menu_nodes/CCMenuItemSprite.h"
#include "menu_nodes/CCMenuItemToggle.h"
#include "support/HeadlessGL.h"

using namespace lantern;

namespace {

// Counts the selector calls and the toggle index it saw.
class Target : public CCObject
{
public:
    // Only a toggle sender adds an index; plain items just count.
    void tapped(CCObject* sender)
    {
        ++calls;
        if (CCMenuItemToggle* toggle = dynamic_cast<CCMenuItemToggle*>(sender))
        {
            indexes.push_back(toggle->getSelectedIndex());
        }
    }
    int calls = 0;
    std::vector<unsigned int> indexes;
};

// A node with a content size and a colour, but no text.
CCNode* plainNode(float width, float height)
{
    CCNode* node = CCNode::create();
    node->setContentSize(CCSizeMake(width, height));
    return node;
}

class MenuItems : public lantern_test::GLTest
{
protected:
    void TearDown() override
    {
        // Restores the shared defaults the font item case changes, to the values that case expects
        // to find.
        CCMenuItemFont::setFontName("Marker Felt");
        CCMenuItemFont::setFontSize(32);
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    }

    // A started action measures from its first tick, which advances nothing.
    static void advance(float seconds)
    {
        CCDirector::sharedDirector()->getActionManager()->update(0.0f);
        CCDirector::sharedDirector()->getActionManager()->update(seconds);
    }

    // Owned by the fixture and passed by address, so it outlives every item made in a case.
    Target m_target;
};

}

TEST_F(MenuItems, ADisabledItemDoesNotActivate)
{
    CCMenuItem* item = CCMenuItem::create(&m_target, menu_selector(Target::tapped));
    item->activate();
    item->setEnabled(false);
    item->activate();
    // Only the call before disabling reached the target.
    EXPECT_EQ(m_target.calls, 1);
}

TEST_F(MenuItems, TheRectangleFollowsPositionAnchorAndSize)
{
    CCMenuItem* item = CCMenuItem::create();
    item->setContentSize(CCSizeMake(40, 20));
    item->setPosition(ccp(100, 50));
    // With the anchor in the centre: x 100 - 40 / 2 = 80 and y 50 - 20 / 2 = 40.
    EXPECT_TRUE(item->rect().equals(CCRectMake(80, 40, 40, 20)));
}

TEST_F(MenuItems, ALabelItemZoomsFromItsRestingScale)
{
    CCLabelTTF* label = CCLabelTTF::create("Play", "Helvetica", 20);
    CCMenuItemLabel* item = CCMenuItemLabel::create(label);
    item->onEnter();
    EXPECT_TRUE(item->getContentSize().equals(label->getContentSize()));
    item->selected();
    advance(0.2f);
    // After 0.2 s the zoom has reached 1.2 times the resting scale of 1.
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    item->unselected();
    advance(0.05f);
    // Selected again mid-zoom: 1.2 times the resting scale, not the current one.
    item->selected();
    advance(0.2f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);

    item->unselected();
    advance(0.2f);
    item->setScale(2.0f);
    item->selected();
    advance(0.05f);
    // Activating mid-zoom stops it and puts back the resting scale 2.0 set before selecting,
    // leaving no action running.
    item->activate();
    EXPECT_FLOAT_EQ(item->getScale(), 2.0f);
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    item->onExit();
}

TEST_F(MenuItems, DisablingALabelItemTintsItsLabelAndEnablingRestoresIt)
{
    CCLabelTTF* label = CCLabelTTF::create("Play", "Helvetica", 20);
    label->setColor(ccc3(10, 200, 30));
    CCMenuItemLabel* item = CCMenuItemLabel::create(label);
    item->setEnabled(false);
    // Disabling paints the label with the disabled colour, read here as 126 in red and green.
    EXPECT_EQ(label->getColor().r, 126);
    EXPECT_EQ(label->getColor().g, 126);
    item->setDisabledColor(ccc3(1, 2, 3));
    // A new disabled colour set while already disabled does not repaint the label.
    EXPECT_EQ(label->getColor().r, 126);
    item->setEnabled(true);
    // Enabling brings back the label's own green of 200.
    EXPECT_EQ(label->getColor().g, 200);
}

TEST_F(MenuItems, ALabelItemTakesAnyNodeAndSkipsWhatItLacks)
{
    CCNode* node = plainNode(30, 10);
    CCMenuItemLabel* item = CCMenuItemLabel::create(node);
    EXPECT_TRUE(item->getContentSize().equals(CCSizeMake(30, 10)));
    // The node has no string or colour to set, so these calls leave it as it is.
    item->setString("ignored");
    item->setEnabled(false);
    item->setEnabled(true);
    item->setLabel(nullptr);
    EXPECT_EQ(item->getLabel(), nullptr);
    // Setting a null label removes the old node as a child.
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(MenuItems, FontItemsTakeTheDefaultsOfTheirTime)
{
    EXPECT_STREQ(CCMenuItemFont::fontName(), "Marker Felt");
    EXPECT_EQ(CCMenuItemFont::fontSize(), 32u);
    // The item takes the font name and size current at its creation; later changes to the defaults
    // leave it unchanged.
    CCMenuItemFont* before = CCMenuItemFont::create("Go");
    CCMenuItemFont::setFontName("Helvetica");
    CCMenuItemFont::setFontSize(20);
    CCMenuItemFont* after = CCMenuItemFont::create("Go");
    EXPECT_STREQ(before->fontNameObj(), "Marker Felt");
    EXPECT_STREQ(after->fontNameObj(), "Helvetica");
    EXPECT_EQ(after->fontSizeObj(), 20u);

    CCNode* oldLabel = before->getLabel();
    before->setFontSizeObj(10);
    // A new size builds a new label, keeping the string and taking size 10.
    ASSERT_NE(before->getLabel(), oldLabel);
    EXPECT_STREQ(static_cast<CCLabelTTF*>(before->getLabel())->getString(), "Go");
    EXPECT_EQ(static_cast<CCLabelTTF*>(before->getLabel())->getFontSize(), 10.0f);
}

TEST_F(MenuItems, ASpriteItemShowsTheImageOfItsState)
{
    CCNode* normal = plainNode(40, 20);
    CCNode* selected = plainNode(40, 20);
    CCNode* disabled = plainNode(40, 20);
    CCMenuItemSprite* item = CCMenuItemSprite::create(normal, selected, disabled);
    // The item takes the normal image's size.
    EXPECT_TRUE(item->getContentSize().equals(CCSizeMake(40, 20)));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    item->unselected();
    item->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());

    // The normal image as the selected one, or a null normal image, changes nothing.
    item->setSelectedImage(normal);
    EXPECT_EQ(item->getSelectedImage(), selected);
    item->setNormalImage(nullptr);
    EXPECT_EQ(item->getNormalImage(), normal);
    EXPECT_EQ(normal->getParent(), item);

    CCMenuItemSprite* plain = CCMenuItemSprite::create(plainNode(10, 10), nullptr);
    plain->setEnabled(false);
    // With no disabled image, disabling leaves the normal image visible.
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
}

TEST_F(MenuItems, AToggleCyclesItsSubItemsBeforeTheTargetRuns)
{
    CCMenuItem* first = CCMenuItem::create();
    first->setContentSize(CCSizeMake(10, 10));
    CCMenuItem* second = CCMenuItem::create();
    second->setContentSize(CCSizeMake(20, 20));
    CCMenuItem* third = CCMenuItem::create();
    // The third item keeps a zero size; the first two differ so a size change on cycling shows.
    CCMenuItemToggle* toggle = CCMenuItemToggle::create(first);
    toggle->addSubItem(second);
    toggle->addSubItem(third);
    toggle->setTarget(&m_target, menu_selector(Target::tapped));
    EXPECT_EQ(toggle->selectedItem(), first);
    EXPECT_EQ(first->getParent(), toggle);

    toggle->activate();
    EXPECT_EQ(toggle->selectedItem(), second);
    EXPECT_EQ(first->getParent(), nullptr);
    // The toggle takes the shown item's size, 20 x 20, and places it at the centre (10, 10).
    EXPECT_TRUE(toggle->getContentSize().equals(CCSizeMake(20, 20)));
    EXPECT_TRUE(second->getPosition().equals(ccp(10, 10)));
    toggle->activate();
    toggle->activate();
    // Three activations record 1, 2, then 0: the index wraps and is set before the target runs.
    EXPECT_EQ(m_target.indexes, (std::vector<unsigned int>{1, 2, 0}));

    toggle->selected();
    // Selecting the toggle passes on to the shown sub-item.
    EXPECT_TRUE(first->isSelected());
    toggle->unselected();
    EXPECT_FALSE(first->isSelected());
}

TEST_F(MenuItems, AToggleWithoutSubItemsOrWithABadIndexIgnoresTheRequest)
{
    CCMenuItemToggle* empty = CCMenuItemToggle::create(nullptr);
    empty->setTarget(&m_target, menu_selector(Target::tapped));
    EXPECT_EQ(empty->selectedItem(), nullptr);
    empty->selected();
    empty->unselected();
    empty->activate();
    // With no sub-items, selecting does nothing but activation still calls the target once.
    EXPECT_EQ(m_target.calls, 1);
    // The index stays at the largest unsigned value, which matches no sub-item.
    EXPECT_EQ(empty->getSelectedIndex(), 0xFFFFFFFFu);

    CCMenuItemToggle* one = CCMenuItemToggle::create(CCMenuItem::create());
    one->setSelectedIndex(5);
    // Index 5 is out of range for one sub-item, so the index stays 0.
    EXPECT_EQ(one->getSelectedIndex(), 0u);
    EXPECT_NE(one->selectedItem(), nullptr);
}

TEST_F(MenuItems, EnablingAToggleReachesEverySubItem)
{
    CCMenuItem* first = CCMenuItem::create();
    CCMenuItem* second = CCMenuItem::create();
    CCMenuItemToggle* toggle = CCMenuItemToggle::create(first);
    toggle->addSubItem(second);
    toggle->setEnabled(false);
    // Disabling the toggle disables each sub-item, not only the shown one.
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
}

// A toggle refuses itself as a sub-item; one put among them anyway, or a sub-item of the toggle
// it holds, hands a touch on only to the item it shows as its child: never round the circle.
TEST_F(MenuItems, AToggleHandsATouchOnlyToTheItemItShows)
{
    CCMenuItem* first = CCMenuItem::create();
    CCMenuItemToggle* toggle = CCMenuItemToggle::create(first);
    toggle->addSubItem(toggle);
    // Adding the toggle to itself is refused, so the count stays 1.
    EXPECT_EQ(toggle->getSubItems()->count(), 1u);
    toggle->getSubItems()->addObject(toggle);  // past the refusal, as a script may
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->selectedItem(), toggle);
    toggle->selected();
    EXPECT_TRUE(toggle->isSelected());
    toggle->unselected();
    EXPECT_FALSE(toggle->isSelected());

    CCMenuItem* shown = CCMenuItem::create();
    CCMenuItemToggle* inner = CCMenuItemToggle::create(shown);
    CCMenuItemToggle* outer = CCMenuItemToggle::create(inner);
    inner->addSubItem(outer);
    inner->setSelectedIndex(1);  // the outer toggle is the inner one's parent: not shown
    outer->selected();
    // The inner toggle is selected itself, and the call goes no further round the circle.
    EXPECT_TRUE(inner->isSelected());
    inner->setSelectedIndex(0);
    outer->unselected();
    outer->selected();
    // With the inner toggle back on its own item, selecting the outer one reaches that item
    // through the inner toggle.
    EXPECT_TRUE(shown->isSelected());
    toggle->setSubItems(nullptr);  // lets go of the circle
    inner->setSubItems(nullptr);
}

// A new list of sub-items is shown at once: its item at the selected index, else its first.
TEST_F(MenuItems, AToggleShowsTheItemOfItsNewList)
{
    CCMenuItem* first = CCMenuItem::create();
    CCMenuItem* second = CCMenuItem::create();
    CCMenuItemToggle* toggle = CCMenuItemToggle::create(first);
    toggle->addSubItem(second);
    toggle->activate();
    ASSERT_EQ(toggle->selectedItem(), second);

    CCMenuItem* third = CCMenuItem::create();
    CCArray* items = CCArray::create();
    items->addObject(third);
    toggle->setSubItems(items);
    // Index 1 is out of range in the one-item list, so the toggle falls back to its first item.
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->selectedItem(), third);
    EXPECT_EQ(third->getParent(), toggle);
    EXPECT_EQ(second->getParent(), nullptr);
    toggle->selected();
    EXPECT_TRUE(third->isSelected());

    toggle->setSubItems(CCArray::create());
    EXPECT_EQ(toggle->selectedItem(), nullptr);
    EXPECT_EQ(third->getParent(), nullptr);
    // An empty list leaves nothing shown and no children.
    EXPECT_EQ(toggle->getChildrenCount(), 0u);
}
