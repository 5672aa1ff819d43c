// Nine-slice sprites and controls from Lua: the create forms a call reaches, the colours
// handed out by reference or by copy, and the control-event handler contract.

#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "LuaFileFixture.h"
#include "touch_dispatcher/CCTouch.h"

using namespace lantern;
using namespace lantern::extension;
using lantern_test::LuaFileTest;
using lantern_test::contains;

namespace {

// A control with a recorder: every handler call appends "mask:event" to calls.
const char* const kRecorder =
    "calls = {}\n"
    "function recorder(mask)\n"
    "    return function(name, sender, event)\n"
    "        calls[#calls + 1] = mask .. ':' .. event .. ':' .. tostring(name == '' and sender ~= nil)\n"
    "    end\n"
    "end\n";

// Gives each test LuaFileTest's fixture plus a 30-pixel-wide panel.png, which the create cases
// read back as an original width of 30, and a fresh recorder, so every test starts with an empty
// calls table.
class LuaControls : public LuaFileTest
{
protected:
    // The base SetUp has to run first, because writePng and run both work on the state it builds;
    // the recorder is defined afresh in each test so no calls leak from one test to the next.
    void SetUp() override
    {
        LuaFileTest::SetUp();
        writePng("panel.png", 30, 30, 200, 100, 50);
        ASSERT_EQ(run(kRecorder), "");
    }
};

// 33 is the bits 1 and 32 together. A send of 33 runs the handler under 1 with event 1 and the one
// under 32 with event 32. The handler registered under the whole mask 33 matches neither single
// bit, so it never runs.
TEST_F(LuaControls, HandlersRunPerSentEventAndNeverUnderAWholeMask)
{
    ASSERT_EQ(run("button = CCControlButton:create('OK', 'Helvetica', 12)\n"
                  "button:addHandleOfControlEvent(recorder(1), CCControlEventTouchDown)\n"
                  "button:addHandleOfControlEvent(recorder(32), CCControlEventTouchUpInside)\n"
                  "button:addHandleOfControlEvent(recorder(33), 33)\n"
                  "button:sendActionsForControlEvents(33)"),
              "");
    // In each entry, the closing true shows the handler got an empty name and a sender that is not
    // nil.
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "1:1:true 32:32:true");

    // Removing the entry under 32 leaves the one under 33, which a send of 33 still skips.
    ASSERT_EQ(run("calls = {}\n"
                  "button:removeHandleOfControlEvent(32)\n"
                  "button:sendActionsForControlEvents(CCControlEventTouchUpInside)\n"
                  "button:sendActionsForControlEvents(33)"),
              "");
    // Once 32 is removed, a send of 32 finds no handler. A send of 33 reaches only the handler
    // under 1, and still skips the entry kept under 33.
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "1:1:true");
}

// Drives the button's own touch methods directly. The button is placed at scene point (100, 100)
// inside a holder node.
TEST_F(LuaControls, TouchesOnTheButtonReachTheTouchUpInsideHandler)
{
    ASSERT_EQ(run("button = CCControlButton:create('OK', 'Helvetica', 12)\n"
                  "button:setPosition(ccp(100, 100))\n"
                  "holder = CCNode:create()\n"
                  "holder:addChild(button)\n"
                  "button:addHandleOfControlEvent(recorder(32), CCControlEventTouchUpInside)"),
              "");
    CCControlButton* button = dynamic_cast<CCControlButton*>(objectNamed("button"));
    ASSERT_NE(button, nullptr);
    // A touch that begins at one scene point and ends at another.
    auto tap = [button](int id, float x, float y, float endX) {
        CCDirector* director = CCDirector::sharedDirector();
        CCPoint from = director->convertToUI(CCPoint(x, y));
        CCPoint to = director->convertToUI(CCPoint(endX, y));
        CCTouch* touch = new CCTouch();
        touch->setTouchInfo(id, from.x, from.y);
        bool began = button->ccTouchBegan(touch, nullptr);
        touch->setTouchInfo(id, to.x, to.y);
        if (began)
            button->ccTouchEnded(touch, nullptr);
        touch->release();
        return began;
    };
    // A tap that begins and ends on the button is accepted.
    EXPECT_TRUE(tap(1, 100, 100, 100));
    // This touch begins on the button but ends at x 300. It is accepted, yet it adds no second
    // entry to calls, which the single-entry check below confirms.
    EXPECT_TRUE(tap(2, 100, 100, 300));
    // A touch that begins at x 300 is refused, so it is never ended.
    EXPECT_FALSE(tap(3, 300, 100, 300));
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "32:32:true");
    // After both accepted touches have ended, the button no longer reads as pushed.
    EXPECT_EQ(eval("button:isPushed()"), "false");
}

// kHeldHandlers supplies counted, which makes handlers that append their label to calls, and
// alive, which reports how many of them are still held. A second add for the same event replaces
// the first: only 'second' runs, and alive falls to 1.
TEST_F(LuaControls, ReplacedAndRemovedHandlersAreFreed)
{
    ASSERT_EQ(run(lantern_test::kHeldHandlers), "");
    ASSERT_EQ(run("slider = CCControlSlider:create(CCSprite:create(), CCSprite:create(), CCSprite:create())\n"
                  "slider:addHandleOfControlEvent(counted('first'), CCControlEventValueChanged)\n"
                  "slider:addHandleOfControlEvent(counted('second'), CCControlEventValueChanged)\n"
                  "slider:setValue(0.5)"),
              "");
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "second");
    EXPECT_EQ(eval("alive()"), "1") << "the replaced function is no longer held";
    // Removing the event's handler lets go of the last counted function, so alive falls to 0.
    ASSERT_EQ(run("slider:removeHandleOfControlEvent(CCControlEventValueChanged)"), "");
    EXPECT_EQ(eval("alive()"), "0");
}

// The slider sends value changes as event 256. A maximum set below the current minimum moves the
// minimum too: -5 gives -6.
TEST_F(LuaControls, SliderValueHandlerGetsTheValueChangedEvent)
{
    ASSERT_EQ(run("slider = CCControlSlider:create(CCSprite:create(), CCSprite:create(), CCSprite:create())\n"
                  "slider:addHandleOfControlEvent(recorder(256), CCControlEventValueChanged)\n"
                  "slider:setValue(0.5)"),
              "");
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "256:256:true");
    EXPECT_EQ(eval("slider:getValue()"), "0.5");
    // A table given where a number is expected is refused, with the method's name in the message.
    expectRefused("slider:setMaximumValue({})", "setMaximumValue");
    ASSERT_EQ(run("slider:setMaximumValue(-5)"), "");
    EXPECT_EQ(eval("slider:getMinimumValue()"), "-6");
}

// Each bad call is refused by name: a nil, string or table handler, an add with no event, a target
// action whose action is nil, and a nil touch. A call through the class table with nil as self
// fails on 'self'.
TEST_F(LuaControls, BadHandlersAndTargetActionsAreRefused)
{
    ASSERT_EQ(run("button = CCControlButton:create()"), "");
    const char* const bad[] = {
        "button:addHandleOfControlEvent(nil, 32)",
        "button:addHandleOfControlEvent('f', 32)",
        "button:addHandleOfControlEvent({}, 32)",
        "button:addHandleOfControlEvent(function() end)",
    };
    for (const char* call : bad) {
        SCOPED_TRACE(call);
        expectRefused(call, "addHandleOfControlEvent");
    }
    expectRefused("button:addTargetWithActionForControlEvents(button, nil, 32)", "addTargetWithActionForControlEvents");
    expectRefused("button:removeTargetWithActionForControlEvents(button, nil, 32)",
                  "removeTargetWithActionForControlEvents");
    expectRefused("button:ccTouchBegan(nil, nil)", "ccTouchBegan");
    EXPECT_TRUE(contains(failure("CCControl.addHandleOfControlEvent(nil, function() end, 1)"),
                         "invalid 'self' in function 'addHandleOfControlEvent'"));
}

// Which create a call reaches depends on its argument types. A file or frame name that cannot be
// found gives nil, not an error.
TEST_F(LuaControls, CreateFormsTakeTheCallsTheirArgumentsFit)
{
    struct Case
    {
        const char* call;
        const char* result;
    };
    const Case cases[] = {
        {"tolua.type(CCControlButton:create('OK', 'Helvetica', 12))", "CCControlButton"},
        {"CCControlButton:create('OK', 'Helvetica', 12):getCurrentTitle():getCString()", "OK"},
        {"CCControlButton:create(nil, 'Helvetica', 12):getCurrentTitle():getCString()", ""},
        {"tolua.type(CCControlButton:create(CCLabelTTF:create('A', 'Helvetica', 12), CCScale9Sprite:create()))",
         "CCControlButton"},
        {"tolua.type(CCControlButton:create(CCScale9Sprite:create()))", "CCControlButton"},
        {"tolua.type(CCControlButton:create())", "CCControlButton"},
        {"CCScale9Sprite:create('panel.png'):getOriginalSize().width", "30"},
        {"CCScale9Sprite:create(CCRectMake(5, 5, 20, 20), 'panel.png'):getCapInsets().origin.x", "5"},
        {"CCScale9Sprite:create('panel.png', CCRectMake(0, 0, 12, 9)):getOriginalSize().height", "9"},
        {"CCScale9Sprite:create('panel.png', CCRectMake(0, 0, 12, 9), CCRectMake(1, 2, 3, 4)):getCapInsets().origin.y", "2"},
        {"CCScale9Sprite:create('missing.png')", "nil"},
        {"CCScale9Sprite:createWithSpriteFrameName('missing')", "nil"},
        {"tolua.type(CCScale9Sprite:create())", "CCScale9Sprite"},
        {"CCControlStepper:create(CCSprite:create(), nil)", "nil"},
        {"CCControlPotentiometer:create('panel.png', 'missing.png', 'panel.png')", "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // SCOPED_TRACE tags any failure with the call that produced it.
        EXPECT_EQ(eval(c.call), c.result);
    }
    // A button create with only a title matches no form and is refused.
    expectRefused("CCControlButton:create('OK')", "create");
    expectRefused("CCScale9Sprite:create(true)", "create");
}

// Colours are handed out as const ccColor3B copies. Changing the button's title colour afterwards
// leaves both copies read earlier at 255.
TEST_F(LuaControls, TitleColoursAreCopies)
{
    ASSERT_EQ(run("button = CCControlButton:create('OK', 'Helvetica', 12)\n"
                  "current = button:getCurrentTitleColor()\n"
                  "normal = button:getTitleColorForState(CCControlStateNormal)\n"
                  "button:setTitleColorForState(ccc3(1, 2, 3), CCControlStateNormal)"),
              "");
    EXPECT_EQ(eval("current.g"), "255");  // read before the colour changed: the script's own copy
    EXPECT_EQ(eval("button:getCurrentTitleColor().g"), "2");
    EXPECT_EQ(eval("normal.g"), "255");
    EXPECT_EQ(eval("tolua.type(current) .. ' ' .. tolua.type(normal)"), "const ccColor3B const ccColor3B");
    // A const colour is refused by setTitleColorForState, yet setColor on a nine-slice sprite
    // accepts one.
    expectRefused("button:setTitleColorForState(normal, CCControlStateNormal)", "setTitleColorForState");
    ASSERT_EQ(run("panel = CCScale9Sprite:create('panel.png')\n"
                  "panel:setColor(normal)\n"
                  "panel:setColor(ccc3(9, 8, 7))"),
              "");
    EXPECT_EQ(eval("panel:getColor().r"), "9");
}

// The stepper has wraps turned on, and its value reads back as 0 after being set to 100 and then
// raised by 1. The potentiometer's value of 0.25 shows in its progress timer as 25 percent.
TEST_F(LuaControls, StepperAndPotentiometerValuesFromScripts)
{
    writePng("part.png", 40, 30);
    ASSERT_EQ(run("stepper = CCControlStepper:create(CCSprite:create('part.png'), CCSprite:create('part.png'))\n"
                  "stepper:addHandleOfControlEvent(recorder(256), CCControlEventValueChanged)\n"
                  "stepper:setWraps(true)\n"
                  "stepper:setValueWithSendingEvent(100, false)\n"
                  "stepper:setValue(stepper:getValue() + 1)\n"
                  "knob = CCControlPotentiometer:create('panel.png', 'panel.png', 'panel.png')\n"
                  "knob:setValue(0.25)"),
              "");
    EXPECT_EQ(eval("stepper:getValue()"), "0");
    EXPECT_EQ(eval("#calls"), "2");
    EXPECT_EQ(eval("tolua.type(stepper:getPlusLabel())"), "CCLabelTTF");
    EXPECT_EQ(eval("knob:getProgressTimer():getPercentage()"), "25");
    // The distance from (0, 0) to (3, 4) is 5, the hypotenuse of a 3-4 triangle.
    EXPECT_EQ(eval("knob:distanceBetweenPointAndPoint(ccp(0, 0), ccp(3, 4))"), "5");
}

}
