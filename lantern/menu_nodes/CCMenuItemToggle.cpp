#include "menu_nodes/CCMenuItemToggle.h"

#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

namespace {

const unsigned int kNoIndex = 0xFFFFFFFFu;

}

CCMenuItemToggle::CCMenuItemToggle()
    : m_uSelectedIndex(kNoIndex)
    , m_pSubItems(nullptr)
{
}

CCMenuItemToggle::~CCMenuItemToggle()
{
    CC_SAFE_RELEASE(m_pSubItems);
}

CCMenuItemToggle* CCMenuItemToggle::create(CCMenuItem* item)
{
    CCMenuItemToggle* toggle = new CCMenuItemToggle();
    toggle->initWithItem(item);
    toggle->autorelease();
    return toggle;
}

CCMenuItemToggle* CCMenuItemToggle::create()
{
    return create(nullptr);
}

CCMenuItemToggle* CCMenuItemToggle::createWithTarget(CCObject* target, SEL_MenuHandler selector,
                                                     CCArray* menuItems)
{
    CCMenuItemToggle* toggle = new CCMenuItemToggle();
    toggle->initWithTarget(target, selector, menuItems);
    toggle->autorelease();
    return toggle;
}

bool CCMenuItemToggle::initWithTarget(CCObject* target, SEL_MenuHandler selector, CCArray* menuItems)
{
    CCMenuItem::initWithTarget(target, selector);
    setSubItems(CCArray::create());
    if (menuItems)
    {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(menuItems, object)
        {
            addSubItem(dynamic_cast<CCMenuItem*>(object));
        }
    }
    m_uSelectedIndex = kNoIndex;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool CCMenuItemToggle::initWithItem(CCMenuItem* item)
{
    CCArray* items = CCArray::create();
    if (item)
    {
        items->addObject(item);
    }
    return initWithTarget(nullptr, nullptr, items);
}

void CCMenuItemToggle::addSubItem(CCMenuItem* item)
{
    if (!item || !m_pSubItems)
    {
        return;
    }
    // Its own list holding the toggle would keep it for ever.
    if (item == this)
    {
        CCLog("CCMenuItemToggle: a toggle is no sub-item of its own; not added");
        return;
    }
    m_pSubItems->addObject(item);
}

void CCMenuItemToggle::setSubItems(CCArray* var)
{
    ccReplaceRetained(m_pSubItems, var);
    // The shown item and its index belong to the old list: show the new list's item at the
    // same index, or its first, or nothing.
    const unsigned int count = m_pSubItems ? m_pSubItems->count() : 0;
    const unsigned int index = m_uSelectedIndex < count ? m_uSelectedIndex : 0;
    m_uSelectedIndex = kNoIndex;
    if (CCNode* current = getChildByTag(kCCCurrentItem))
    {
        current->removeFromParentAndCleanup(false);
    }
    setSelectedIndex(index);
}

CCMenuItem* CCMenuItemToggle::selectedItem()
{
    if (!m_pSubItems || m_uSelectedIndex >= m_pSubItems->count())
    {
        return nullptr;
    }
    // A script may hand in its own array, or add to the one it got: what is no item is none.
    return dynamic_cast<CCMenuItem*>(m_pSubItems->objectAtIndex(m_uSelectedIndex));
}

void CCMenuItemToggle::setSelectedIndex(unsigned int index)
{
    if (index == m_uSelectedIndex || !m_pSubItems || index >= m_pSubItems->count())
    {
        return;
    }
    m_uSelectedIndex = index;
    if (CCNode* current = getChildByTag(kCCCurrentItem))
    {
        current->removeFromParentAndCleanup(false);
    }
    CCMenuItem* item = selectedItem();
    if (!item)
    {
        CCLog("CCMenuItemToggle: sub-item %u is no menu item, nothing is shown", index);
        return;
    }
    addChild(item, 0, kCCCurrentItem);
    CCSize s = item->getContentSize();
    setContentSize(s);
    item->setPosition(ccp(s.width / 2, s.height / 2));
}

// Only the item shown as this toggle's child hears of the touch: one the script shows
// elsewhere, or the toggle itself, or a toggle above it, would hand the call on without end.
CCMenuItem* CCMenuItemToggle::shownItem()
{
    CCMenuItem* item = selectedItem();
    return item && item->getParent() == this ? item : nullptr;
}

void CCMenuItemToggle::selected()
{
    CCMenuItem::selected();
    if (CCMenuItem* item = shownItem())
    {
        item->selected();
    }
}

void CCMenuItemToggle::unselected()
{
    CCMenuItem::unselected();
    if (CCMenuItem* item = shownItem())
    {
        item->unselected();
    }
}

void CCMenuItemToggle::activate()
{
    if (!m_bEnabled)
    {
        return;
    }
    // Without sub-items the index stays; the target and the tap handler still run.
    unsigned int count = m_pSubItems ? m_pSubItems->count() : 0;
    if (count > 0)
    {
        setSelectedIndex((m_uSelectedIndex + 1) % count);
    }
    CCMenuItem::activate();
}

void CCMenuItemToggle::setEnabled(bool enabled)
{
    if (m_bEnabled == enabled)
    {
        return;
    }
    CCMenuItem::setEnabled(enabled);
    if (!m_pSubItems)
    {
        return;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pSubItems, object)
    {
        if (CCMenuItem* item = dynamic_cast<CCMenuItem*>(object))
        {
            item->setEnabled(enabled);
        }
    }
}

NS_CC_END
