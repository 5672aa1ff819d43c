#ifndef LANTERN_CCMENU_H
#define LANTERN_CCMENU_H

// A full-window layer of menu items. It takes one touch at a time (targeted, swallowing,
// priority -128), keeps the item under the finger selected and activates the item the touch
// ends on. It lays its items out in a column, a row or a grid. Main thread only.

#include <cstdarg>

#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"

NS_CC_BEGIN

class CCArray;
class CCMenuItem;

enum tCCMenuState
{
    kCCMenuStateWaiting,
    kCCMenuStateTrackingTouch
};

enum
{
    kCCMenuHandlerPriority = -128,
};

class CC_DLL CCMenu : public CCLayerRGBA
{
public:
    static const int kDefaultPadding = 5;

    CCMenu();
    ~CCMenu() override;

    static CCMenu* create();
    // The items up to the first null.
    static CCMenu* create(CCMenuItem* item, ...);
    // item, then the items of args up to the first null; no item gives an empty menu.
    static CCMenu* createWithItems(CCMenuItem* item, va_list args);
    static CCMenu* createWithArray(CCArray* pArrayOfItems);
    static CCMenu* createWithItem(CCMenuItem* item);

    bool init() override;
    // Elements that are not nodes are left out.
    bool initWithArray(CCArray* pArrayOfItems);

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Counts of CCInteger, one per row (column). Children the counts do not cover, and an
    // incomplete last column, keep their positions; a count of another type changes nothing.
    void alignItemsInColumnsWithArray(CCArray* rows);
    void alignItemsInRowsWithArray(CCArray* columns);

    // The live registration's priority only.
    void setHandlerPriority(int newPriority);

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    // Removing the item being touched drops the selection: it is neither unselected nor
    // activated when the touch ends.
    void removeChild(CCNode* child, bool cleanup) override;
    using CCLayerRGBA::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void registerWithTouchDispatcher() override;
    // Ending the registration while a touch is tracked unselects its item and waits again.
    void setTouchEnabled(bool value) override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;

    void onExit() override;

    void setOpacityModifyRGB(bool bValue) override {}
    bool isOpacityModifyRGB() override { return false; }

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }

    tCCMenuState getState() const { return m_eState; }
    CCMenuItem* getSelectedItem() const { return m_pSelectedItem; }

protected:
    CCMenuItem* itemForTouch(CCTouch* touch);
    // Unselects the tracked item (without activating it) and waits for the next touch.
    void stopTracking();

    bool m_bEnabled;
    tCCMenuState m_eState;
    CCMenuItem* m_pSelectedItem;
};

NS_CC_END

#endif
