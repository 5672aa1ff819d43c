// Touches and sets handed to scripts: a second setTouchInfo moves the first point to the
// previous one, so getDelta gives their difference in scene coordinates; emptying a set
// releases each member once; nil is a valid argument to addObject.

#include <gtest/gtest.h>

#include "LuaBindingFixture.h"
#include "cocoa/CCSet.h"
#include "touch_dispatcher/CCTouch.h"

using lantern_test::LuaBindingTest;

TEST_F(LuaBindingTest, SecondTouchInfoMovesTheFirstPointToThePrevious)
{
    lantern::CCTouch* touch = new lantern::CCTouch();
    setGlobalObject("touch", touch, "CCTouch");
    ASSERT_EQ(run("touch:setTouchInfo(3, 10, 20)\n"
                  "touch:setTouchInfo(4.7, 15, 32)\n"
                  "delta = touch:getDelta()\n"
                  "previous = touch:getPreviousLocationInView()"),
              "");
    const lantern::CCPoint delta = touch->getLocation() - touch->getPreviousLocation();
    EXPECT_FLOAT_EQ(static_cast<float>(number("delta.x")), delta.x);
    EXPECT_FLOAT_EQ(static_cast<float>(number("delta.y")), delta.y);
    EXPECT_NE(delta.x, 0.0f);  // the second point is not the first
    EXPECT_NE(delta.y, 0.0f);
    EXPECT_EQ(eval("previous.x .. ',' .. previous.y"), "10,20");
    EXPECT_EQ(eval("touch:getID()"), "4");
    touch->release();
}

TEST_F(LuaBindingTest, EmptiedSetHoldsNothingAndReleasedEachMemberOnce)
{
    lantern::CCSet* set = new lantern::CCSet();
    lantern::CCObject* first = new lantern::CCObject();
    lantern::CCObject* second = new lantern::CCObject();
    set->addObject(first);
    set->addObject(second);
    setGlobalObject("set", set, "CCSet");
    const unsigned int before = first->retainCount();
    const lantern_test::LuaCase cases[] = {
        {"set:count()", "2"},
        {"tolua.type(set:anyObject())", "CCObject"},
        {"(function() set:removeAllObjects() return set:count() end)()", "0"},
        {"set:anyObject()", "nil"},
        // Nil passes the argument test; the set keeps no null member.
        {"(function() set:addObject(nil) return set:count() end)()", "0"},
        {"set:containsObject(nil)", "false"},
    };
    expectResults(cases);
    EXPECT_EQ(first->retainCount(), before - 1);
    EXPECT_EQ(second->retainCount(), before - 1);
    first->release();
    second->release();
    set->release();
}
