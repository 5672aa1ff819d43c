/*
 * Checks where a menu places its items and what a new menu looks like, using items of known sizes
 * and comparing positions with a small tolerance. Items are parked at (-1000, -1000) when added,
 * so an item still there after a layout call was left alone by that layout. The grid layouts read
 * their per-row or per-column item counts from an array of integer objects that counts builds.
 * Later cases cover counts that are malformed, too short or too long, and the factory functions
 * that fill a menu from arrays and variadic lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "support/CCPointExtension.h"
#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"

using namespace lantern;

namespace {

class MenuLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_win = CCDirector::sharedDirector()->getWinSize();
        m_menu = CCMenu::create();
    }

    CCMenuItem* addItem(float width, float height)
    {
        CCMenuItem* item = CCMenuItem::create();
        item->setContentSize(CCSizeMake(width, height));
        // The far-off position is the marker the tests check for: any item a layout does not place
        // keeps it.
        item->setPosition(ccp(-1000, -1000));
        m_menu->addChild(item);
        return item;
    }

    // Wraps each value in a CCInteger, the form the grid layouts read; one test appends another
    // kind of object to make a malformed array.
    static CCArray* counts(std::initializer_list<int> values)
    {
        CCArray* array = CCArray::create();
        for (int v : values)
        {
            array->addObject(CCInteger::create(v));
        }
        return array;
    }

    CCSize m_win;
    CCMenu* m_menu = nullptr;
};

::testing::AssertionResult at(CCNode* node, float x, float y)
{
    const CCPoint& p = node->getPosition();
    // Each axis is compared separately against 0.001, so float rounding in the layouts does not
    // fail a match; the failure message reports where the node actually is.
    if (std::fabs(p.x - x) > 1e-3f || std::fabs(p.y - y) > 1e-3f)
    {
        return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ")";
    }
    return ::testing::AssertionSuccess();
}

}

TEST_F(MenuLayout, ANewMenuCoversTheWindowAndTakesTouchesFirst)
{
    EXPECT_TRUE(m_menu->getContentSize().equals(m_win));
    EXPECT_TRUE(at(m_menu, m_win.width / 2, m_win.height / 2));
    EXPECT_EQ(m_menu->getTouchPriority(), kCCMenuHandlerPriority);
    EXPECT_EQ(m_menu->getTouchMode(), kCCTouchesOneByOne);
    EXPECT_TRUE(m_menu->isTouchEnabled());
    EXPECT_TRUE(m_menu->isEnabled());
    EXPECT_TRUE(m_menu->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(m_menu->isOpacityModifyRGB());
}

TEST_F(MenuLayout, ItemsStackInAColumnOrARowAroundTheOrigin)
{
    CCMenuItem* a = addItem(10, 40);
    CCMenuItem* b = addItem(20, 50);
    CCMenuItem* c = addItem(30, 60);
    m_menu->alignItemsVertically();
    // With heights 40, 50 and 60 and 5 between items, the column is 160 tall and its top is at 80:
    // a's centre is 80 - 20 = 60, b's is 80 - 40 - 5 - 25 = 10, and c's is -50.
    EXPECT_TRUE(at(a, 0, 60));
    EXPECT_TRUE(at(b, 0, 10));
    EXPECT_TRUE(at(c, 0, -50));

    // Scaling b by 2 makes it count as 40 wide in the row, and the expected positions are built on
    // that width.
    b->setScale(2);
    m_menu->alignItemsHorizontallyWithPadding(10);
    // width = -10 + 20 + 50 + 40 = 100
    EXPECT_TRUE(at(a, -45, 0));
    EXPECT_TRUE(at(b, -10, 0));
    EXPECT_TRUE(at(c, 35, 0));
}

TEST_F(MenuLayout, ColumnsGridSpreadsRowsAcrossTheWindow)
{
    CCMenuItem* a = addItem(10, 40);
    CCMenuItem* b = addItem(10, 40);
    CCMenuItem* c = addItem(10, 40);
    // Two rows of 40 with 5 between make 85; the expected 22 and -23 fit a top edge of 42, which
    // is half of 85 rounded down, with the second row 45 lower. Each row divides the width into
    // one more part than it has items, so the two-item row sits at thirds and the single item sits
    // at the centre.
    m_menu->alignItemsInColumnsWithArray(counts({2, 1}));
    float w = m_win.width;
    EXPECT_TRUE(at(a, w / 3 - w / 2, 22));
    EXPECT_TRUE(at(b, 2 * w / 3 - w / 2, 22));
    EXPECT_TRUE(at(c, 0, -23));
}

TEST_F(MenuLayout, RowsGridStacksColumnsWithItsUnevenSpacing)
{
    CCMenuItem* a = addItem(20, 40);
    CCMenuItem* b = addItem(30, 40);
    CCMenuItem* c = addItem(40, 10);
    // Here the counts give items per column: a and b stack in the first column, and c stands alone
    // in the second.
    m_menu->alignItemsInRowsWithArray(counts({2, 1}));
    // width = -10 + 30 + 10 + 40 + 10 = 80; heights 85 and 10.
    float h = m_win.height;
    // Vertical expectations are measured from -h/2: a and b are 50 apart, their 40 of height plus
    // 10, and c sits 10 above. Horizontally the first column centres 15 in from -40, and the
    // second starts 30 + 5 after the first.
    EXPECT_TRUE(at(a, -40 + 15, 85 - h / 2));
    EXPECT_TRUE(at(b, -40 + 15, 85 - 50 - h / 2));
    EXPECT_TRUE(at(c, -40 + 30 + 5 + 20, 10 - h / 2));
}

TEST_F(MenuLayout, ChildrenTheCountsDoNotCoverKeepTheirPositions)
{
    CCMenuItem* a = addItem(10, 40);
    CCMenuItem* b = addItem(10, 40);
    CCMenuItem* c = addItem(10, 40);
    // The counts cover only two items, so the third keeps its parked position.
    m_menu->alignItemsInColumnsWithArray(counts({2}));
    EXPECT_TRUE(at(c, -1000, -1000));
    EXPECT_FALSE(at(a, -1000, -1000));

    a->setPosition(ccp(-1000, -1000));
    b->setPosition(ccp(-1000, -1000));
    // The second column would need three items, but only two children remain after a, so neither b
    // nor c is moved.
    m_menu->alignItemsInRowsWithArray(counts({1, 3}));
    EXPECT_FALSE(at(a, -1000, -1000));
    EXPECT_TRUE(at(b, -1000, -1000));
    EXPECT_TRUE(at(c, -1000, -1000));
}

TEST_F(MenuLayout, CountsThatAreNotIntegersChangeNothing)
{
    CCMenuItem* a = addItem(10, 40);
    CCArray* bad = counts({1});
    bad->addObject(CCString::create("2"));
    // Both grid layouts get an array that contains a string, and neither call, nor a null array,
    // may move the item.
    m_menu->alignItemsInColumnsWithArray(bad);
    m_menu->alignItemsInRowsWithArray(bad);
    m_menu->alignItemsInRowsWithArray(nullptr);
    EXPECT_TRUE(at(a, -1000, -1000));
}

TEST_F(MenuLayout, CreateWithArrayLeavesOutWhatIsNotANode)
{
    CCArray* items = CCArray::create();
    // The string is not a node and must be left out rather than added as a child.
    items->addObject(CCString::create("not a node"));
    CCMenuItem* item = CCMenuItem::create();
    item->setTag(7);
    items->addObject(item);
    CCMenu* menu = CCMenu::createWithArray(items);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_EQ(item->getParent(), menu);
    EXPECT_EQ(item->getTag(), 7);
    // Besides the string being skipped, the item keeps its own tag, and the expected z-order is 1.
    EXPECT_EQ(item->getZOrder(), 1);
}

namespace {

// Hands its variable arguments to createWithItems, as a wrapper of the menu would.
CCMenu* menuFromList(CCMenuItem* first, ...)
{
    va_list args;
    va_start(args, first);
    // The argument list is only valid between va_start and va_end, so the menu is created inside
    // that span.
    CCMenu* menu = CCMenu::createWithItems(first, args);
    va_end(args);
    return menu;
}

}

TEST_F(MenuLayout, CreateWithItemsTakesTheListUpToItsFirstNull)
{
    using Items = std::vector<CCMenuItem*>;
    struct Case
    {
        const char* name;
        std::function<CCMenu*(const Items&)> make;  // over three new items
        std::vector<size_t> children;                // indexes into those items
    };
    const Case cases[] = {
        {"two", [](const Items& i) { return menuFromList(i[0], i[1], nullptr); }, {0, 1}},
        {"one", [](const Items& i) { return menuFromList(i[2], nullptr); }, {2}},
        {"stops at the first null", [](const Items& i) { return menuFromList(i[0], nullptr, i[1], nullptr); }, {0}},
        // Without a first item the rest of the list is not read.
        {"no first item", [](const Items& i) { return menuFromList(nullptr, i[1], nullptr); }, {}},
        {"variadic create", [](const Items& i) { return CCMenu::create(i[0], i[1], i[2], nullptr); }, {0, 1, 2}},
        {"single item", [](const Items& i) { return CCMenu::createWithItem(i[1]); }, {1}},
        {"empty", [](const Items&) { return CCMenu::create(); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets fresh items, so no item is ever added to a second menu.
        const Items items = {CCMenuItem::create(), CCMenuItem::create(), CCMenuItem::create()};
        CCMenu* menu = c.make(items);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getChildrenCount(), c.children.size());
        for (size_t k = 0; k < c.children.size(); ++k)
        {
            // Children must come in the order the list gave them.
            EXPECT_EQ(menu->getChildren()->objectAtIndex(k), items[c.children[k]]);
        }
        // Every construction path, even one that gives an empty menu, leaves touch enabled.
        EXPECT_TRUE(menu->isTouchEnabled());
    }
}
