/*
 * Turns single touches into item selection and activation, and lays children out around the menu's
 * origin. ccTouchBegan claims a touch only when the menu and all its ancestors are visible and an
 * enabled, visible item lies under it; that item is retained in m_pSelectedItem and m_eState
 * becomes tracking. Moves shift the selection, and the end of the touch unselects and activates
 * the item. Cancelling, onExit, turning touch off and child removal drop the selection. The grid
 * layouts read their counts through readCounts, measure the complete rows or columns in a first
 * pass, then place the children in a second.
 */
#include "menu_nodes/CCMenu.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCInteger.h"
#include "menu_nodes/CCMenuItem.h"
#include "platform/CCCommon.h"
#include "support/CCPointExtension.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

NS_CC_BEGIN

namespace {

// Gap between rows in the column layout, and the per-item gap the row layout adds when it measures
// a column's height.
const float kGridRowSpacing = 5.0f;
const float kGridColumnSpacing = 10.0f;
const float kGridColumnStep = 5.0f;

// The content extent truncated to unsigned, as the grids measure; NaN and negatives give 0.
unsigned int wholeExtent(float extent)
{
    // The upper bound is 2^32, so the cast stays in range: 37.9 gives 37, 0.5 gives 0, and 5e9
    // gives 0.
    return extent >= 1.0f && extent < 4294967296.0f ? static_cast<unsigned int>(extent) : 0u;
}

// The counts as unsigned values, or false (logged) when one is not a CCInteger.
bool readCounts(CCArray* counts, const char* layout, std::vector<unsigned int>* out)
{
    out->clear();
    if (!counts)
    {
        return false;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(counts, object)
    {
        CCInteger* count = dynamic_cast<CCInteger*>(object);
        if (!count)
        {
            CCLog("CCMenu: %s needs CCInteger counts", layout);
            return false;
        }
        // A negative value wraps, so -1 becomes 4294967295, a count that no number of children
        // fills. A count of 0 still takes one child, because the check comes after the increment.
        out->push_back(static_cast<unsigned int>(count->getValue()));
    }
    return true;
}

// Visits the children in array order and stops at the first visit that returns false; each element
// is cast to CCNode without a check.
template <typename Visit>
void forEachChild(CCArray* children, Visit visit)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(children, object)
    {
        if (!visit(static_cast<CCNode*>(object)))
        {
            return;
        }
    }
}

}

CCMenu::CCMenu()
    : m_bEnabled(false)
    , m_eState(kCCMenuStateWaiting)
    , m_pSelectedItem(nullptr)
{
}

CCMenu::~CCMenu()
{
    // Drops the reference taken on the tracked item if a touch was still in progress.
    CC_SAFE_RELEASE(m_pSelectedItem);
}

CCMenu* CCMenu::create()
{
    // Reaches the variadic create with a null first item, which never reads the va_list and so
    // builds an empty menu.
    return createWithItem(nullptr);
}

CCMenu* CCMenu::create(CCMenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    CCMenu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

CCMenu* CCMenu::createWithItems(CCMenuItem* item, va_list args)
{
    CCArray* items = nullptr;
    if (item)
    {
        items = CCArray::create(item, nullptr);
        // The caller ends the list with null, and reading stops there.
        while (CCMenuItem* next = va_arg(args, CCMenuItem*))
        {
            items->addObject(next);
        }
    }
    return createWithArray(items);
}

CCMenu* CCMenu::createWithArray(CCArray* pArrayOfItems)
{
    CCMenu* menu = new CCMenu();
    // The menu was never autoreleased, so a failed init deletes it directly.
    if (!menu->initWithArray(pArrayOfItems))
    {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

CCMenu* CCMenu::createWithItem(CCMenuItem* item)
{
    return create(item, nullptr);
}

bool CCMenu::init()
{
    return initWithArray(nullptr);
}

bool CCMenu::initWithArray(CCArray* pArrayOfItems)
{
    if (!CCLayer::init())
    {
        return false;
    }
    setTouchPriority(kCCMenuHandlerPriority);
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    CCSize s = CCDirector::sharedDirector()->getWinSize();
    // With the anchor ignored for positioning, a full-window layer placed at the window centre
    // shows a child at (0,0) in the middle of the screen, the point the layouts centre on.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(ccp(0.5f, 0.5f));
    setContentSize(s);
    setPosition(ccp(s.width / 2, s.height / 2));

    if (pArrayOfItems)
    {
        // z follows the array index, skipped elements included: for [item, string, item] the items
        // get z 0 and 2.
        int z = 0;
        CCObject* object = nullptr;
        CCARRAY_FOREACH(pArrayOfItems, object)
        {
            if (CCNode* item = dynamic_cast<CCNode*>(object))
            {
                addChild(item, z);
            }
            ++z;
        }
    }
    ccReplaceRetained(m_pSelectedItem, static_cast<CCMenuItem*>(nullptr));
    m_eState = kCCMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenu::addChild(CCNode* child)
{
    CCLayer::addChild(child);
}

void CCMenu::addChild(CCNode* child, int zOrder)
{
    CCLayer::addChild(child, zOrder);
}

void CCMenu::addChild(CCNode* child, int zOrder, int tag)
{
    CCLayer::addChild(child, zOrder, tag);
}

void CCMenu::removeChild(CCNode* child, bool cleanup)
{
    // The state stays tracking, so the end or cancel of the touch still returns the menu to
    // waiting, with no item left to unselect or activate.
    if (child && child == m_pSelectedItem)
    {
        ccReplaceRetained(m_pSelectedItem, static_cast<CCMenuItem*>(nullptr));
    }
    CCLayer::removeChild(child, cleanup);
}

void CCMenu::removeAllChildrenWithCleanup(bool cleanup)
{
    ccReplaceRetained(m_pSelectedItem, static_cast<CCMenuItem*>(nullptr));
    CCLayerRGBA::removeAllChildrenWithCleanup(cleanup);
}

void CCMenu::onExit()
{
    // Unselects the item so that it is not left selected once the menu has left the scene.
    if (m_eState == kCCMenuStateTrackingTouch)
    {
        stopTracking();
    }
    CCLayer::onExit();
}

void CCMenu::setHandlerPriority(int newPriority)
{
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher())
    {
        dispatcher->setPriority(newPriority, this);
    }
}

void CCMenu::registerWithTouchDispatcher()
{
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher())
    {
        // The true swallows each touch the menu claims, so handlers of lower priority never see
        // it.
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

void CCMenu::setTouchEnabled(bool value)
{
    if (!value && m_eState == kCCMenuStateTrackingTouch)
    {
        stopTracking();
    }
    CCLayer::setTouchEnabled(value);
}

void CCMenu::stopTracking()
{
    if (m_pSelectedItem)
    {
        // The extra reference keeps the item alive if its unselected removes it from the menu,
        // which would release the menu's own reference.
        CCMenuItem* item = m_pSelectedItem;
        item->retain();
        item->unselected();
        item->release();
    }
    ccReplaceRetained(m_pSelectedItem, static_cast<CCMenuItem*>(nullptr));
    m_eState = kCCMenuStateWaiting;
}

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    // One touch at a time: while one is tracked, further touches are refused and left to other
    // handlers.
    if (m_eState != kCCMenuStateWaiting || !m_bVisible || !m_bEnabled)
    {
        return false;
    }
    for (CCNode* c = m_pParent; c; c = c->getParent())
    {
        if (!c->isVisible())
        {
            return false;
        }
    }
    // The item tracked is kept alive: a script may empty the menu while the finger is down.
    ccReplaceRetained(m_pSelectedItem, itemForTouch(touch));
    if (!m_pSelectedItem)
    {
        return false;
    }
    m_eState = kCCMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    // The tap handler may remove the item, or this menu, from the scene: the menu waits
    // before it runs, so leaving the scene does not unselect the item a second time.
    m_eState = kCCMenuStateWaiting;
    if (CCMenuItem* item = m_pSelectedItem)
    {
        // The item is held across unselected and activate, because either may remove it from the
        // menu and release the menu's reference.
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    ccReplaceRetained(m_pSelectedItem, static_cast<CCMenuItem*>(nullptr));
}

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    if (CCMenuItem* item = m_pSelectedItem)
    {
        item->retain();
        item->unselected();
        item->release();
    }
    ccReplaceRetained(m_pSelectedItem, static_cast<CCMenuItem*>(nullptr));
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    // Null when the finger is off every item. The selection is then dropped but the state stays
    // tracking, so lifting the finger there activates nothing, and sliding back onto an item
    // selects it again.
    CCMenuItem* currentItem = itemForTouch(touch);
    if (currentItem == m_pSelectedItem)
    {
        return;
    }
    if (m_pSelectedItem)
    {
        m_pSelectedItem->unselected();
    }
    ccReplaceRetained(m_pSelectedItem, currentItem);
    if (m_pSelectedItem)
    {
        m_pSelectedItem->selected();
    }
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch)
{
    CCPoint touchLocation = touch->getLocation();
    if (!m_pChildren || m_pChildren->count() == 0)
    {
        return nullptr;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        // Children that are not menu items, or are hidden or disabled, are passed over; of the
        // rest, the first in array order that contains the point wins.
        CCMenuItem* child = dynamic_cast<CCMenuItem*>(object);
        if (!child || !child->isVisible() || !child->isEnabled())
        {
            continue;
        }
        // The touch is converted into the child's own space and tested against (0,0) to its
        // content size, so the child's scale and rotation are taken into account; rect() supplies
        // only the size.
        CCPoint local = child->convertToNodeSpace(touchLocation);
        CCRect r = child->rect();
        r.origin = CCPointZero;
        if (r.containsPoint(local))
        {
            return child;
        }
    }
    return nullptr;
}

// Layouts

void CCMenu::alignItemsVertically()
{
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void CCMenu::alignItemsVerticallyWithPadding(float padding)
{
    // Starting at -padding leaves n-1 gaps for n children. Scaled heights 40 and 20 with padding 5
    // give 65, so the first child is centred at 12.5 and the second at -22.5.
    float height = -padding;
    forEachChild(m_pChildren, [&](CCNode* child) {
        height += child->getContentSize().height * child->getScaleY() + padding;
        return true;
    });
    float y = height / 2.0f;
    forEachChild(m_pChildren, [&](CCNode* child) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(ccp(0, y - h / 2.0f));
        y -= h + padding;
        return true;
    });
}

void CCMenu::alignItemsHorizontally()
{
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void CCMenu::alignItemsHorizontallyWithPadding(float padding)
{
    // As the vertical layout, but left to right from -width/2, with widths scaled by scaleX.
    float width = -padding;
    forEachChild(m_pChildren, [&](CCNode* child) {
        width += child->getContentSize().width * child->getScaleX() + padding;
        return true;
    });
    float x = -width / 2.0f;
    forEachChild(m_pChildren, [&](CCNode* child) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(ccp(x + w / 2.0f, 0));
        x += w + padding;
        return true;
    });
}

void CCMenu::alignItemsInColumnsWithArray(CCArray* rowsArray)
{
    std::vector<unsigned int> rows;
    if (!readCounts(rowsArray, "alignItemsInColumnsWithArray", &rows))
    {
        return;
    }
    // Total height of the rows the counts complete, each counted as its tallest unscaled child
    // plus the row gap: rows [2, 1] with heights 30, 40, 20 give -5 + 45 + 25 = 65.
    int height = -static_cast<int>(kGridRowSpacing);
    size_t row = 0;
    unsigned int rowHeight = 0;
    unsigned int columnsOccupied = 0;
    forEachChild(m_pChildren, [&](CCNode* child) {
        if (row >= rows.size())
        {
            return false;
        }
        rowHeight = std::max(rowHeight, wholeExtent(child->getContentSize().height));
        ++columnsOccupied;
        if (columnsOccupied >= rows[row])
        {
            height += static_cast<int>(rowHeight + kGridRowSpacing);
            columnsOccupied = 0;
            rowHeight = 0;
            ++row;
        }
        return true;
    });

    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    row = 0;
    rowHeight = 0;
    unsigned int rowColumns = 0;
    columnsOccupied = 0;
    float w = 0.0f;
    float x = 0.0f;
    // Integer halving: the 65 above starts y at 32, the first row's top edge.
    float y = static_cast<float>(height / 2);
    forEachChild(m_pChildren, [&](CCNode* child) {
        if (rowColumns == 0)
        {
            if (row >= rows.size())
            {
                return false;
            }
            rowColumns = rows[row];
            // A row of n children splits the window width into n+1 equal steps: at width 480 with
            // 3 children w is 120, and they sit at x -120, 0 and 120 once half the width is
            // subtracted.
            w = winSize.width / (static_cast<float>(rowColumns) + 1.0f);
            x = w;
        }
        rowHeight = std::max(rowHeight, wholeExtent(child->getContentSize().height));
        // Each child hangs from the row's top edge, centred half its unscaled height below it; in
        // the example the second row's top is 32 - 45 = -13.
        child->setPosition(ccp(x - winSize.width / 2, y - child->getContentSize().height / 2));
        x += w;
        ++columnsOccupied;
        if (columnsOccupied >= rowColumns)
        {
            y -= rowHeight + kGridRowSpacing;
            columnsOccupied = 0;
            rowColumns = 0;
            rowHeight = 0;
            ++row;
        }
        return true;
    });
}

void CCMenu::alignItemsInRowsWithArray(CCArray* columnArray)
{
    std::vector<unsigned int> columns;
    if (!readCounts(columnArray, "alignItemsInRowsWithArray", &columns))
    {
        return;
    }
    // Width and height of each complete column: columns [2, 1] with widths 60, 40, 50 and heights
    // 30, 20, 25 give widths 60 and 50, heights 55 and 25, and a total width of -10 + 70 + 60 =
    // 120.
    std::vector<unsigned int> columnWidths;
    std::vector<int> columnHeights;
    int width = -static_cast<int>(kGridColumnSpacing);
    int columnHeight = -static_cast<int>(kGridRowSpacing);
    size_t column = 0;
    unsigned int columnWidth = 0;
    unsigned int rowsOccupied = 0;
    forEachChild(m_pChildren, [&](CCNode* child) {
        if (column >= columns.size())
        {
            return false;
        }
        columnWidth = std::max(columnWidth, wholeExtent(child->getContentSize().width));
        columnHeight += static_cast<int>(wholeExtent(child->getContentSize().height + kGridRowSpacing));
        ++rowsOccupied;
        if (rowsOccupied >= columns[column])
        {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<int>(columnWidth + kGridColumnSpacing);
            rowsOccupied = 0;
            columnWidth = 0;
            columnHeight = -static_cast<int>(kGridRowSpacing);
            ++column;
        }
        return true;
    });

    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    column = 0;
    columnWidth = 0;
    unsigned int columnRows = 0;
    rowsOccupied = 0;
    // Integer halving: the 120 above starts x at -60.
    float x = static_cast<float>(-width / 2);
    float y = 0.0f;
    forEachChild(m_pChildren, [&](CCNode* child) {
        if (columnRows == 0)
        {
            // Only complete columns were measured; the rest keep their positions.
            if (column >= columnWidths.size())
            {
                return false;
            }
            columnRows = columns[column];
            y = static_cast<float>(static_cast<unsigned int>(columnHeights[column]));
        }
        columnWidth = std::max(columnWidth, wholeExtent(child->getContentSize().width));
        // The child is centred in its column using the measured width halved as an unsigned
        // integer, so a width of 45 gives 22; y counts down from the column's measured height and
        // is then shifted by half the window height.
        child->setPosition(ccp(x + columnWidths[column] / 2, y - winSize.height / 2));
        y -= child->getContentSize().height + kGridColumnSpacing;
        ++rowsOccupied;
        if (rowsOccupied >= columnRows)
        {
            // Advances by the widest child of this column plus kGridColumnStep: in the example the
            // second column starts at -60 + 60 + 5 = 5.
            x += columnWidth + kGridColumnStep;
            rowsOccupied = 0;
            columnRows = 0;
            columnWidth = 0;
            ++column;
        }
        return true;
    });
}

NS_CC_END
