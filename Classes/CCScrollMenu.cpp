#include "CCScrollMenu.h"

USING_NS_CC;
USING_NS_CC_EXT;

CCScrollView* getParentScrollView(CCNode* node)
{
    for (CCNode* up = node ? node->getParent() : nullptr; up; up = up->getParent())
    {
        if (CCScrollView* view = dynamic_cast<CCScrollView*>(up))
        {
            return view;
        }
    }
    return nullptr;
}

CCScrollMenu* CCScrollMenu::create()
{
    CCScrollMenu* menu = new CCScrollMenu();
    if (!menu->init())
    {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool CCScrollMenu::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    if (getParent())
    {
        m_scrollView = getParentScrollView(this);
    }
    if (m_scrollView)
    {
        const CCPoint local = m_scrollView->convertTouchToNodeSpace(touch);
        const CCSize size = m_scrollView->boundingBox().size;
        if (!CCRect(0, 0, size.width, size.height).containsPoint(local))
        {
            return false;
        }
    }
    m_dragged = false;
    return CCMenu::ccTouchBegan(touch, event);
}

void CCScrollMenu::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    if (!m_dragged && m_scrollView)
    {
        m_dragged = m_scrollView->isTouchMoved();
    }
    CCMenu::ccTouchMoved(touch, event);
}

void CCScrollMenu::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    if (m_dragged)
    {
        CCMenu::ccTouchCancelled(touch, event);
        return;
    }
    CCMenu::ccTouchEnded(touch, event);
}
