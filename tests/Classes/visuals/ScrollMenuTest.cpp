/*
 * Tests a menu placed inside a scroll view: a tap on an item inside the view's visible window
 * activates it, while a touch over the item's hidden part or a drag of the view activates nothing.
 * It also checks getParentScrollView's walk up a node's ancestors, and ScrollViewSliderDelegate,
 * which sizes and places a slider's thumb (tag 2) against its track (tag 1) from a view's visible
 * share and offset. LoggedItem appends to the fixture's log so each test can count activations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCScrollMenu.h"
#include "ScrollViewFixture.h"
#include "ScrollViewSliderDelegate.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "menu_nodes/CCMenuItem.h"

using namespace lantern;
using namespace lantern::extension;
using namespace lantern_test;

namespace {

// A 100 x 100 item that logs its activation.
class LoggedItem : public CCMenuItem
{
public:
    static LoggedItem* create(std::vector<std::string>* log)
    {
        LoggedItem* item = new LoggedItem();
        item->initWithTarget(nullptr, nullptr);
        item->setContentSize(CCSize(100, 100));
        item->m_log = log;
        item->autorelease();
        return item;
    }

    void activate() override
    {
        // Logs before the base call, so every activation reaching the item is recorded.
        m_log->push_back("activate");
        CCMenuItem::activate();
    }

private:
    std::vector<std::string>* m_log = nullptr;
};

class ScrollMenu : public ScrollViewScene
{
protected:
    // A 200 x 200 view at (100, 100) over a 200 x 600 container; the menu's item spans
    // (50, 150) to (150, 250) in the container, so its top half lies beyond the view.
    void SetUp() override
    {
        ScrollViewScene::SetUp();
        m_view = CCScrollView::create(CCSize(200, 200));
        m_view->setPosition(CCPoint(100, 100));
        m_view->setDirection(kCCScrollViewDirectionVertical);
        // Ahead of the menu, and not swallowing: the view sees the menu's touches first.
        m_view->setTouchPriority(-200);
        m_view->setContentSize(CCSize(200, 600));
        CCScrollMenu* menu = CCScrollMenu::create();
        menu->setPosition(CCPointZero);
        LoggedItem* item = LoggedItem::create(&m_log);
        item->setPosition(CCPoint(100, 200));
        menu->addChild(item);
        m_view->addChild(menu);
        scene()->addChild(m_view);
        m_menu = menu;
    }

    CCScrollView* m_view = nullptr;
    CCScrollMenu* m_menu = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(ScrollMenu, FindsItsScrollViewAmongItsAncestors)
{
    EXPECT_EQ(getParentScrollView(m_menu), m_view);
    EXPECT_EQ(getParentScrollView(m_view), nullptr);
    EXPECT_EQ(getParentScrollView(nullptr), nullptr);
}

TEST_F(ScrollMenu, ATapInsideTheWindowActivatesTheItem)
{
    // The item's centre lies on the window's top edge at y 300, so the item covers y 250 to 350; y
    // 280 hits it inside the window, which spans y 100 to 300.
    begin(1, 200, 280);
    end(1, 200, 280);
    EXPECT_EQ(m_log, std::vector<std::string>{"activate"});
}

TEST_F(ScrollMenu, ATouchOutsideTheWindowIsNotTaken)
{
    // Over the item's part that the view does not show.
    begin(1, 200, 320);
    end(1, 200, 320);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ScrollMenu, ADragOfTheViewActivatesNothing)
{
    begin(1, 200, 260);
    move(1, 200, 262);
    // The 28-pixel move turns the touch into a drag; ending back on the item still activates
    // nothing.
    move(1, 200, 290);
    EXPECT_TRUE(m_menu->isDragged());
    move(1, 200, 260);
    end(1, 200, 260);
    EXPECT_TRUE(m_log.empty());
}

// One slider check: a view 200 tall over contentHeight at offsetY, and the thumb height and y the
// delegate should give against a track 100 tall.
struct SliderCase
{
    const char* name;
    float contentHeight;
    float offsetY;
    float thumbHeight;
    float thumbY;
};

TEST_F(ScrollMenu, TheSliderFollowsTheViewsShareAndOffset)
{
    CCNode* slider = CCNode::create();
    CCScale9Sprite* track = CCScale9Sprite::create();
    track->setContentSize(CCSize(10, 100));
    CCScale9Sprite* thumb = CCScale9Sprite::create();
    thumb->setContentSize(CCSize(8, 20));
    slider->addChild(track, 0, 1);
    slider->addChild(thumb, 0, 2);
    ScrollViewSliderDelegate* delegate = ScrollViewSliderDelegate::create();
    // A null slider node is accepted and then replaced; the delegate becomes the slider's child.
    delegate->SetSliderNode(nullptr);
    delegate->SetSliderNode(slider);
    EXPECT_EQ(delegate->getParent(), slider);
    scene()->addChild(slider);

    // The thumb takes the view's share of the track, 100 * 200 / 400 = 50, and moves within the 50
    // left over, from -25 to 25. Content no taller than the view, or none at all, gives a full 100
    // thumb at 0.
    const SliderCase cases[] = {
        {"top", 400, 0, 50, -25},
        {"past the bottom, clamped", 400, -200, 50, 25},
        {"all visible", 100, 0, 100, 0},
        {"no content", 0, -30, 100, 0},
    };
    for (const SliderCase& c : cases)
    {
        CCScrollView* view = CCScrollView::create(CCSize(200, 200));
        view->setContentSize(CCSize(200, c.contentHeight));
        view->setContentOffset(CCPoint(0, c.offsetY), false);
        delegate->scrollViewDidScroll(view);
        EXPECT_FLOAT_EQ(thumb->getContentSize().width, 8) << c.name;
        EXPECT_FLOAT_EQ(thumb->getContentSize().height, c.thumbHeight) << c.name;
        EXPECT_FLOAT_EQ(thumb->getPositionY(), c.thumbY) << c.name;
    }
    // Without its track the slider is left as it is.
    slider->removeChildByTag(1);
    delegate->scrollViewDidScroll(CCScrollView::create(CCSize(200, 200)));
    // The thumb keeps the size the last case gave it.
    EXPECT_FLOAT_EQ(thumb->getContentSize().height, 100);
}

}
