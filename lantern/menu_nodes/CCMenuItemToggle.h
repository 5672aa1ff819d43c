#ifndef LANTERN_CCMENUITEMTOGGLE_H
#define LANTERN_CCMENUITEMTOGGLE_H

// A menu item that cycles through sub-items: each activation shows the next one before the
// target and the tap handler run. Only the shown sub-item is a child.

#include "menu_nodes/CCMenuItem.h"

NS_CC_BEGIN

class CCArray;

class CC_DLL CCMenuItemToggle : public CCMenuItem
{
public:
    CCMenuItemToggle();
    ~CCMenuItemToggle() override;

    // Starts with the item (when not null) selected.
    static CCMenuItemToggle* create(CCMenuItem* item);
    static CCMenuItemToggle* create();
    static CCMenuItemToggle* createWithTarget(CCObject* target, SEL_MenuHandler selector, CCArray* menuItems);
    bool initWithItem(CCMenuItem* item);
    bool initWithTarget(CCObject* target, SEL_MenuHandler selector, CCArray* menuItems);

    // The toggle itself is refused.
    void addSubItem(CCMenuItem* item);
    // Null without a sub-item at the selected index.
    CCMenuItem* selectedItem();

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool var) override;

    virtual unsigned int getSelectedIndex() { return m_uSelectedIndex; }
    // An index beyond the sub-items is ignored.
    virtual void setSelectedIndex(unsigned int index);
    virtual CCArray* getSubItems() { return m_pSubItems; }
    // The new list's item at the selected index is shown, or its first when the index is past it.
    virtual void setSubItems(CCArray* var);

protected:
    unsigned int m_uSelectedIndex;
    CCArray* m_pSubItems;

private:
    // The selected sub-item when it is shown as this toggle's child; null otherwise.
    CCMenuItem* shownItem();
};

NS_CC_END

#endif
