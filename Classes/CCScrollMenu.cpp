/*
 * A menu that works together with an enclosing scroll view. ccTouchBegan refuses touches outside
 * the view's bounds and clears m_dragged; ccTouchMoved sets m_dragged once the view reports the
 * touch as moved; ccTouchEnded then cancels instead of activating when m_dragged is set.
 */
#include "CCScrollMenu.h"

USING_NS_CC;
USING_NS_CC_EXT;

CCScrollView* getParentScrollView(CCNode* node)
{
    // Starts at the parent, so a node that is itself a scroll view does not count.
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
    if (CCScrollView* view = getParentScrollView(this))
    {
        // The touch in the view's own space, tested against a rect of the view's size from its
        // origin.
        const CCPoint local = view->convertTouchToNodeSpace(touch);
        const CCSize size = view->boundingBox().size;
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
    // Looked up again on each move: the menu may have left the view, and the view be gone.
    CCScrollView* view = m_dragged ? nullptr : getParentScrollView(this);
    if (view)
    {
        // Once true it holds for the rest of the touch, since later moves skip the lookup.
        m_dragged = view->isTouchMoved();
    }
    CCMenu::ccTouchMoved(touch, event);
}

void CCScrollMenu::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    if (m_dragged)
    {
        // A drag cancels the touch, so the selected item is let go without activating.
        CCMenu::ccTouchCancelled(touch, event);
        return;
    }
    CCMenu::ccTouchEnded(touch, event);
}
