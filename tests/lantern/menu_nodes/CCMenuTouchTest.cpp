/*
 * Drives a menu in a running scene through the GL view's touch entry points and checks when its
 * items are selected, unselected and activated, and when a touch falls through to the layer
 * behind. Everything is recorded in one shared call log. Each LoggingItem writes to that log
 * before calling the base behaviour, and BackLayer logs every touch it claims, so the log order
 * shows which handler saw each event. The fixture builds the scene in SetUp, and each helper sends
 * a single touch at view y 480. TearDown cancels every touch id the tests use and then purges the
 * director, so the next case starts with no finger down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/CCPointExtension.h"
#include "CCDirector.h"
#include "cocoa/CCPoolManager.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "platform/linux/CCEGLView.h"
#include "support/HeadlessGL.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace lantern;

namespace {

// Entries are plain strings such as "A selected" or "back began 0", and tests compare the whole
// sequence at once.
typedef std::vector<std::string> CallLog;

// A 100 x 100 item that logs its calls and can run a step when activated.
class LoggingItem : public CCMenuItem
{
public:
    static LoggingItem* create(const std::string& name, CallLog* log)
    {
        LoggingItem* item = new LoggingItem(name, log);
        // The item gets no target or selector, so any behaviour a test wants on activation has to
        // go through onActivate.
        item->initWithTarget(nullptr, nullptr);
        item->setContentSize(CCSizeMake(100, 100));
        item->autorelease();
        return item;
    }

    void selected() override
    {
        m_log->push_back(m_name + " selected");
        CCMenuItem::selected();
    }
    void unselected() override
    {
        m_log->push_back(m_name + " unselected");
        CCMenuItem::unselected();
    }
    void activate() override
    {
        m_log->push_back(m_name + " activate");
        if (onActivate)
        {
            onActivate();
        }
        // Runs after onActivate, so the base activation sees whatever the step changed.
        CCMenuItem::activate();
    }

    std::function<void()> onActivate;

private:
    LoggingItem(std::string name, CallLog* log) : m_name(std::move(name)), m_log(log) {}

    std::string m_name;
    CallLog* m_log;
};

// Claims every touch that reaches it, behind the menu.
class BackLayer : public CCLayer
{
public:
    static BackLayer* create(CallLog* log)
    {
        BackLayer* layer = new BackLayer();
        layer->m_log = log;
        layer->init();
        // The mode is set before touch is enabled, so the layer gets touches one by one and can
        // claim each one in ccTouchBegan.
        layer->setTouchMode(kCCTouchesOneByOne);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override
    {
        m_log->push_back("back began " + std::to_string(touch->getID()));
        // Returning true claims the touch, which is why its end is logged too. The logged ids are
        // the dispatcher's, not the view's: a lone touch is 0, and a second finger while one is
        // down is 1.
        return true;
    }
    void ccTouchEnded(CCTouch* touch, CCEvent*) override { m_log->push_back("back ended " + std::to_string(touch->getID())); }

private:
    CallLog* m_log = nullptr;
};

// A menu at the window centre with A at (-100, 0) and B at (100, 0) in menu space, in a
// running scene; touches go through the engine's GL view (view points, origin top left).
class MenuTouches : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        CCDirector* director = CCDirector::sharedDirector();
        // Touches and drawing go through the shared engine view, which the director is given
        // before the scene runs.
        director->setOpenGLView(CCEGLView::sharedOpenGLView());
        director->setProjection(kCCDirectorProjection2D);
        m_scene = CCScene::create();
        m_back = BackLayer::create(&m_log);
        m_scene->addChild(m_back);
        m_holder = CCNode::create();
        // The holder sits above the back layer; one test hides it to make an ancestor of the menu
        // invisible.
        m_scene->addChild(m_holder, 1);
        m_a = LoggingItem::create("A", &m_log);
        m_a->setPosition(ccp(-100, 0));
        m_b = LoggingItem::create("B", &m_log);
        m_b->setPosition(ccp(100, 0));
        m_menu = CCMenu::create();
        m_menu->addChild(m_a);
        m_menu->addChild(m_b);
        m_holder->addChild(m_menu);
        // One frame is drawn after the scene starts and before any test sends a touch.
        director->runWithScene(m_scene);
        director->drawScene();
    }

    void TearDown() override
    {
        // The view outlives the case: no touch may stay down in it.
        int ids[] = {1, 2, 3};
        float zeros[] = {0, 0, 0};
        // Ids 1 to 3 cover every id the tests send; the position does not matter for a cancel.
        CCEGLView::sharedOpenGLView()->handleTouchesCancel(3, ids, zeros, zeros);
        CCDirector::sharedDirector()->purgeDirector();
    }

    // View x of an item's centre; every item sits at view y 480.
    static float viewX(float menuX) { return 320 + menuX; }

    // Calls the chosen view handler through a member pointer with arrays of length one, always at
    // y 480, the menu's centre line.
    static void touch(void (CCEGLViewProtocol::*phase)(int, int[], float[], float[]), int id, float x)
    {
        float y = 480;
        (CCEGLView::sharedOpenGLView()->*phase)(1, &id, &x, &y);
    }
    static void begin(int id, float x) { touch(&CCEGLViewProtocol::handleTouchesBegin, id, x); }
    static void move(int id, float x) { touch(&CCEGLViewProtocol::handleTouchesMove, id, x); }
    static void end(int id, float x) { touch(&CCEGLViewProtocol::handleTouchesEnd, id, x); }
    static void cancel(int id, float x) { touch(&CCEGLViewProtocol::handleTouchesCancel, id, x); }

    CallLog m_log;
    CCScene* m_scene = nullptr;
    BackLayer* m_back = nullptr;
    CCNode* m_holder = nullptr;
    CCMenu* m_menu = nullptr;
    LoggingItem* m_a = nullptr;
    LoggingItem* m_b = nullptr;
};

}

TEST_F(MenuTouches, PressingASlidingToBAndLiftingActivatesB)
{
    // In view points A's centre is at 320 - 100 = 220 and B's at 420.
    begin(1, viewX(-100));
    move(1, viewX(100));
    end(1, viewX(100));
    // Moving onto B unselects A before selecting B, and the end unselects B before activating it;
    // afterwards the menu is waiting again.
    EXPECT_EQ(m_log, (CallLog{"A selected", "A unselected", "B selected", "B unselected", "B activate"}));
    EXPECT_EQ(m_menu->getState(), kCCMenuStateWaiting);
}

TEST_F(MenuTouches, SlidingOffEveryItemActivatesNothing)
{
    begin(1, viewX(-100));
    // View x 320 is the menu origin, between A and B, so the touch ends on no item.
    move(1, viewX(0));
    end(1, viewX(0));
    EXPECT_EQ(m_log, (CallLog{"A selected", "A unselected"}));
}

TEST_F(MenuTouches, ACancelledTouchUnselectsWithoutActivating)
{
    begin(1, viewX(100));
    cancel(1, viewX(100));
    EXPECT_EQ(m_log, (CallLog{"B selected", "B unselected"}));
    // A new finger after the cancel is still claimed, so the cancel also cleared the menu's
    // tracking.
    begin(2, viewX(-100));
    EXPECT_EQ(m_log.back(), "A selected");
}

TEST_F(MenuTouches, TouchesOutsideTheItemsOrOnDisabledOnesReachTheLayersBehind)
{
    begin(1, viewX(0));
    end(1, viewX(0));
    // Touch 1 has ended, so the dispatcher reuses id 0 for touch 2; with A disabled the menu does
    // not claim that touch either.
    m_a->setEnabled(false);
    begin(2, viewX(-100));
    end(2, viewX(-100));
    EXPECT_EQ(m_log, (CallLog{"back began 0", "back ended 0", "back began 0", "back ended 0"}));
}

TEST_F(MenuTouches, ASecondFingerIsNotClaimedWhileOneIsTracked)
{
    begin(1, viewX(-100));
    // The menu is still tracking touch 1, so touch 2, dispatcher id 1, falls through to the back
    // layer while A stays selected.
    begin(2, viewX(100));
    end(2, viewX(100));
    end(1, viewX(-100));
    EXPECT_EQ(m_log, (CallLog{"A selected", "back began 1", "back ended 1", "A unselected", "A activate"}));
}

TEST_F(MenuTouches, TheHitRectangleIncludesItsEdges)
{
    // A spans view x 170 to 270.
    begin(1, 270);
    end(1, 270);
    // 270 is 320 - 100 + 50, the right edge itself, and the menu claims it; half a point beyond
    // falls to the back layer.
    begin(2, 270.5f);
    end(2, 270.5f);
    EXPECT_EQ(m_log, (CallLog{"A selected", "A unselected", "A activate", "back began 0", "back ended 0"}));
}

TEST_F(MenuTouches, RemovingTheSelectedItemDropsTheSelection)
{
    begin(1, viewX(-100));
    // A is removed mid-touch, so the end produces no unselect or activate for it, and the menu is
    // back to waiting.
    m_menu->removeChild(m_a, true);
    end(1, viewX(-100));
    EXPECT_EQ(m_log, (CallLog{"A selected"}));
    EXPECT_EQ(m_menu->getState(), kCCMenuStateWaiting);
}

// The menu emptied while a finger is down, and its items gone with the end of the frame: the
// touch ends on nothing.
TEST_F(MenuTouches, EmptyingTheMenuWhileTrackingDropsTheSelection)
{
    begin(1, viewX(-100));
    m_menu->removeAllChildrenWithCleanup(true);
    // The pool is popped between the removal and the touch's end, so the end arrives after the
    // items' autoreleased references are gone and must not reach them.
    CCPoolManager::sharedPoolManager()->pop();
    end(1, viewX(-100));
    EXPECT_EQ(m_log, (CallLog{"A selected"}));
    EXPECT_EQ(m_menu->getState(), kCCMenuStateWaiting);
}

TEST_F(MenuTouches, AnInvisibleAncestorOrADisabledMenuClaimsNothing)
{
    // The menu itself stays visible; only its holder is hidden.
    m_holder->setVisible(false);
    begin(1, viewX(-100));
    end(1, viewX(-100));
    m_holder->setVisible(true);
    // The holder is visible again, so only the disabled menu keeps the second touch from being
    // claimed.
    m_menu->setEnabled(false);
    begin(2, viewX(-100));
    end(2, viewX(-100));
    EXPECT_EQ(m_log, (CallLog{"back began 0", "back ended 0", "back began 0", "back ended 0"}));
}

TEST_F(MenuTouches, ATapHandlerThatRemovesTheMenuEndsTheTouchSafely)
{
    // The step removes the menu from its holder in the middle of activation.
    m_a->onActivate = [this]() { m_holder->removeAllChildrenWithCleanup(true); };
    begin(1, viewX(-100));
    end(1, viewX(-100));
    // Nothing is logged after "A activate", and the holder ends up empty.
    EXPECT_EQ(m_log, (CallLog{"A selected", "A unselected", "A activate"}));
    EXPECT_EQ(m_holder->getChildrenCount(), 0u);
}

TEST_F(MenuTouches, SwitchingTouchOffWhileTrackingUnselectsAndWaits)
{
    struct Case
    {
        const char* name;
        std::function<void(CCMenu*)> switchOff;
    };
    const Case cases[] = {
        {"touch off and on",
         [](CCMenu* menu) {
             menu->setTouchEnabled(false);
             menu->setTouchEnabled(true);
         }},
        {"priority change", [](CCMenu* menu) { menu->setTouchPriority(-200); }},
        {"mode change",
         [](CCMenu* menu) {
             menu->setTouchMode(kCCTouchesAllAtOnce);
             menu->setTouchMode(kCCTouchesOneByOne);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.clear();
        begin(1, viewX(-100));
        // Each change lands while A is selected; the expected log shows A unselected without being
        // activated, and touch 2 on B then runs its full sequence.
        c.switchOff(m_menu);
        end(1, viewX(-100));
        // All cases run on the same menu, so the priority set in the second case is still in place
        // for the third.
        EXPECT_EQ(m_menu->getState(), kCCMenuStateWaiting);
        begin(2, viewX(100));
        end(2, viewX(100));
        EXPECT_EQ(m_log, (CallLog{"A selected", "A unselected", "B selected", "B unselected", "B activate"}));
    }
}

TEST_F(MenuTouches, ATouchThatEndsWhileDispatchIsOffLeavesNoTrackingBehind)
{
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    begin(1, viewX(-100));
    // With dispatch off the end of touch 1 is not delivered, yet the log expects A unselected and
    // never activated, and touch 2 on B still works.
    dispatcher->setDispatchEvents(false);
    end(1, viewX(-100));
    dispatcher->setDispatchEvents(true);
    begin(2, viewX(100));
    end(2, viewX(100));
    EXPECT_EQ(m_log, (CallLog{"A selected", "A unselected", "B selected", "B unselected", "B activate"}));
}
