#ifndef TALVOK_CCSCROLLMENU_H
#define TALVOK_CCSCROLLMENU_H

// A menu inside a scroll view: it takes no touch outside the view's visible window and
// fires no item when the touch turned into a drag of the view.

#include "GUI/CCScrollView/CCScrollView.h"
#include "menu_nodes/CCMenu.h"

// The nearest ancestor of the node that is a scroll view, or null.
lantern::extension::CCScrollView* getParentScrollView(lantern::CCNode* node);

class CCScrollMenu : public lantern::CCMenu
{
public:
    static CCScrollMenu* create();

    bool ccTouchBegan(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchMoved(lantern::CCTouch* touch, lantern::CCEvent* event) override;
    void ccTouchEnded(lantern::CCTouch* touch, lantern::CCEvent* event) override;

    bool isDragged() const { return m_dragged; }

private:
    bool m_dragged = false;
};

#endif
