// A bound call holds its object to the call's end: a method that lets go of the last
// reference to its own object (a menu item stopping its own zoom, a button leaving the
// touch dispatcher) finishes on a live object, which goes once the call is done with it.

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "cocoa/CCPoolManager.h"

using lantern_test::LuaCase;
using lantern_test::LuaFileTest;

namespace {

void endFrame()
{
    lantern::CCPoolManager::sharedPoolManager()->pop();
}

}  // namespace

TEST_F(LuaFileTest, AMenuItemWhoseZoomIsItsLastOwnerSurvivesItsOwnCalls)
{
    ASSERT_EQ(run("item = CCMenuItemLabel:create(CCLabelTTF:create('a', 'Arial', 12))\n"
                  "item:selected()"),
              "");
    endFrame();  // the zoom's action is the item's last owner now
    ASSERT_EQ(run("item:selected() item:selected() item:unselected()"), "");
    const LuaCase cases[] = {
        {"tolua.isnull(item)", "false"},
        {"item:numberOfRunningActions()", "1"},
    };
    expectResults(cases);
    // Stops the zoom: the item outlives the call, and goes with the stopped action at the frame's end.
    ASSERT_EQ(run("item:activate()"), "");
    endFrame();
    EXPECT_EQ(eval("tolua.isnull(item)"), "true");
}

TEST_F(LuaFileTest, AButtonWhoseLastOwnerLetsGoSurvivesItsOwnCall)
{
    ASSERT_EQ(run("zoomed = CCControlButton:create('go', 'Arial', 12)\n"
                  "zoomed:setHighlighted(true)\n"
                  "touched = CCControlButton:create('go', 'Arial', 12)\n"
                  "touched:onEnter()"),
              "");
    endFrame();  // a zoom and the touch dispatcher are the buttons' last owners
    ASSERT_EQ(run("zoomed:setHighlighted(false)"), "");
    ASSERT_EQ(run("touched:onExit()"), "");
    EXPECT_EQ(eval("tolua.isnull(touched)"), "true");  // gone once the call was done with it
}

// More objects whose last owner lets go of them inside their own call: a running action
// stopped by cleanup, the touch dispatcher moving a control, the node that was its own
// user object, an edit box leaving the dispatcher.
TEST_F(LuaFileTest, ObjectsWhoseLastOwnerLetsGoInsideTheirCallFinishIt)
{
    writePng("part.png", 8, 8);
    const struct
    {
        const char* setUp;
        const char* call;
    } cases[] = {
        {"o = CCNode:create() o:runAction(CCRotateBy:create(10, 90))", "o:cleanup()"},
        {"o = CCControlSwitch:create(CCSprite:create('part.png'), CCSprite:create('part.png'),"
         " CCSprite:create('part.png'), CCSprite:create('part.png')) o:onEnter()",
         "o:setTouchPriority(2)"},
        {"o = CCNode:create() o:setUserObject(o)", "o:setUserObject(CCNode:create())"},
        {"o = CCEditBox:create(CCSizeMake(100, 40), CCScale9Sprite:create()) o:onEnter()", "o:onExit()"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run(c.setUp), "") << c.setUp;
        endFrame();
        EXPECT_EQ(run(c.call), "") << c.call;
        ASSERT_EQ(run("if not tolua.isnull(o) then o:cleanup() end o = nil"), "");
        endFrame();
    }
}
