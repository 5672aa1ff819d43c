// Edit boxes from Lua: the create forms and their refusals, values read back, a box made by
// new that was never initialised, the handler contract, and one editing cycle typed through
// the SDL input translation into the script handler.

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "LuaFileFixture.h"
#include "platform/linux/EAGLSubview.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/SDLInput.h"
#include "support/HeadlessGL.h"

using namespace lantern;
using lantern_test::LuaCase;
using lantern_test::LuaFileTest;

namespace {

// Gives each test one retained edit box in the global box, with a 200x40 size and a nine-slice
// panel background, and releases it afterwards. The send, type and key helpers pass SDL events to
// an SDLInput bound to the shared headless view, so typed text takes the same path as live input
// to the focused field and on to the script handler. TearDown clears any editing a test left
// behind before the box is released, so no field stays first responder and the keyboard is not
// left shown.
class LuaEditBox : public LuaFileTest
{
protected:
    void SetUp() override
    {
        LuaFileTest::SetUp();
        // A 30x30 panel image of one colour (200, 100, 50) with the default opaque alpha, which
        // every panel() call loads.
        writePng("panel.png", 30, 30, 200, 100, 50);
        // panel is a function so each call makes its own sprite, which the create forms with two
        // backgrounds need. The retain keeps box alive when the autorelease pool drains; an empty
        // result from run means the chunk ran without error.
        ASSERT_EQ(run("size = CCSizeMake(200, 40)\n"
                      "function panel() return CCScale9Sprite:create('panel.png') end\n"
                      "box = CCEditBox:create(size, panel())\n"
                      "box:retain()"),
                  "");
    }

    void TearDown() override
    {
        // Editing is ended before box:release() so the view no longer holds a field of the box
        // that is about to be released.
        EAGLView* view = lantern_test::HeadlessGL::view();
        if (EAGLSubview* field = view->getFirstResponderSubview())
            field->resignFirstResponder();
        if (view->isKeyboardShown())
            view->hideSimulatedKeyboard();
        view->doAnimationWhenKeyboardMoveWithDuration(0, -1);
        // EXPECT rather than ASSERT, so a failed release still lets the base TearDown run.
        EXPECT_EQ(run("box:release()"), "");
        LuaFileTest::TearDown();
    }

    void send(const SDL_Event& event)
    {
        // A new SDLInput for each event, always bound to the shared headless view, so no input
        // state carries over from one event to the next.
        SDLInput input(lantern_test::HeadlessGL::view());
        input.handleEvent(event);
    }

    void type(const char* text)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        // The text and its terminator must fit the fixed event buffer before strcpy. If they don't
        // fit, the ASSERT returns from type and nothing is sent.
        ASSERT_LT(strlen(text), sizeof(event.text.text));
        strcpy(event.text.text, text);
        send(event);
    }

    void key(SDL_Keycode sym)
    {
        // Zero-initialised, so the key arrives with no modifiers and only its keycode set.
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        send(event);
    }
};

TEST_F(LuaEditBox, CreateFormsValuesAndDefaults)
{
    // Defaults first, then read-backs. The dispatch table holds one sprite for one background and
    // two when a second is given in either slot. setText(nil) keeps the previous text, and the
    // password flag does not change what getText returns.
    const LuaCase cases[] = {
        {"tolua.type(box)", "CCEditBox"},
        {"box:getText()", ""},
        {"box:getPlaceHolder()", ""},
        {"box:getMaxLength()", "0"},
        {"box:getScriptEditBoxHandler()", "0"},
        {"box:getBackgroundSpriteDispatchTable():count()", "1"},
        {"CCEditBox:create(size, panel(), panel()):getBackgroundSpriteDispatchTable():count()", "2"},
        {"CCEditBox:create(size, panel(), nil, panel()):getBackgroundSpriteDispatchTable():count()", "2"},
        {"CCEditBox:create(size, nil)", "nil"},
        {"(function() box:setText('h\xC3\xA9llo') return box:getText() end)()", "h\xC3\xA9llo"},
        {"(function() box:setText(nil) return box:getText() end)()", "h\xC3\xA9llo"},
        {"(function() box:setPlaceHolder('who') return box:getPlaceHolder() end)()", "who"},
        {"(function() box:setMaxLength(12) return box:getMaxLength() end)()", "12"},
        {"(function() box:setInputFlag(kEditBoxInputFlagPassword) return box:getText() end)()", "h\xC3\xA9llo"},
        {"(function() box:setFont('Helvetica', 18) box:setFontColor(ccc3(1, 2, 3)) "
         "box:setPlaceholderFont('Helvetica', 12) box:setPlaceholderFontColor(ccc3(4, 5, 6)) "
         "box:setReturnType(kKeyboardReturnTypeGo) box:setInputMode(kEditBoxInputModeNumeric) "
         "return 'ok' end)()",
         "ok"},
    };
    expectResults(cases);
    // Both the new_local form and the call form must give a box the garbage collector reclaims.
    EXPECT_TRUE(collected("CCEditBox:new_local()"));
    EXPECT_TRUE(collected("CCEditBox()"));
}

TEST_F(LuaEditBox, WrongArgumentsAreRefused)
{
    struct Refusal
    {
        const char* call;
        const char* name;
    };
    const Refusal refusals[] = {
        {"CCEditBox:create(nil, panel())", "create"},
        {"CCEditBox:create(size)", "create"},
        {"CCEditBox:create(size, CCSprite:create())", "create"},
        {"box:registerScriptEditBoxHandler(nil)", "registerScriptEditBoxHandler"},
        {"box:registerScriptEditBoxHandler('f')", "registerScriptEditBoxHandler"},
        {"box:registerScriptEditBoxHandler(3)", "registerScriptEditBoxHandler"},
        {"box:registerScriptEditBoxHandler({})", "registerScriptEditBoxHandler"},
        {"box:setInputMode('numeric')", "setInputMode"},
        {"box:setMaxLength()", "setMaxLength"},
        {"box:setFontColor(ccc4(1, 2, 3, 4))", "setFontColor"},
        {"box:touchDownAction(box)", "touchDownAction"},
    };
    for (const Refusal& r : refusals) {
        // Labels any failure inside the loop with the call that caused it.
        SCOPED_TRACE(r.call);
        expectRefused(r.call, r.name);
    }
}

TEST_F(LuaEditBox, BoxMadeByNewAnswersWithoutFailing)
{
    // The box from new was never given a size or background, yet each setter, touch and enter/exit
    // call must run without error.
    ASSERT_EQ(run("bare = CCEditBox:new()\n"
                  "bare:setText('x')\n"
                  "bare:setPlaceHolder('p')\n"
                  "bare:setFont('Helvetica', 10)\n"
                  "bare:setFontName('Helvetica')\n"
                  "bare:setFontSize(11)\n"
                  "bare:setPlaceholderFontName('Helvetica')\n"
                  "bare:setPlaceholderFontSize(11)\n"
                  "bare:setMaxLength(3)\n"
                  "bare:setInputFlag(kEditBoxInputFlagPassword)\n"
                  "bare:setPosition(ccp(4, 5))\n"
                  "bare:setContentSize(CCSizeMake(10, 10))\n"
                  "bare:setAnchorPoint(ccp(0, 0))\n"
                  "bare:setVisible(false)\n"
                  "bare:touchDownAction(nil, CCControlEventTouchUpInside)\n"
                  "bare:onEnter()\n"
                  "bare:onExit()\n"
                  "result = bare:getText() .. '|' .. bare:getPlaceHolder() .. '|' .. bare:getMaxLength()\n"
                  "bare:delete()"),
              "");
    // The text set on the bare box reads back empty, while the placeholder and the maximum length
    // keep the values they were given.
    EXPECT_EQ(eval("result"), "|p|3");
}

// An input mode, flag or return type is one of its enumeration's values only.
TEST_F(LuaEditBox, ModesFlagsAndReturnTypesTakeTheirValuesOnly)
{
    const char* const refused[][2] = {
        {"box:setInputMode(99)", "setInputMode"},
        {"box:setInputMode(-1)", "setInputMode"},
        {"box:setInputFlag(2^31 - 1)", "setInputFlag"},
        {"box:setInputFlag(-1)", "setInputFlag"},
        {"box:setReturnType(7)", "setReturnType"},
    };
    // Each row pairs a call with the function name its refusal must carry.
    for (const auto& r : refused)
        expectRefused(r[0], r[1]);
    // Values from each enumeration are still accepted after those refusals.
    EXPECT_EQ(run("box:setInputMode(kEditBoxInputModeEmailAddr) box:setInputFlag(kEditBoxInputFlagPassword)"
                  " box:setReturnType(kKeyboardReturnTypeDone)"),
              "");
}

TEST_F(LuaEditBox, TypedKeysReachTheHandlerAsBeganChangedEndedReturn)
{
    // Each event records its name, whether the sender is box, and the text at that moment.
    // touchDownAction starts editing, which fires "began" while the text is still empty.
    ASSERT_EQ(run("events = {}\n"
                  "box:registerScriptEditBoxHandler(function(name, sender)\n"
                  "    events[#events + 1] = name .. ':' .. tostring(sender == box) .. ':' .. box:getText()\n"
                  "end)\n"
                  "box:touchDownAction(box, CCControlEventTouchUpInside)"),
              "");
    // "hi" gives changed:hi, backspace trims it to changed:h, and return gives ended then return,
    // both with "h".
    type("hi");
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    EXPECT_EQ(eval("table.concat(events, ' ')"), "began:true: changed:true:hi changed:true:h ended:true:h return:true:h");
}

// The "began" handler takes the box out of its running scene, which takes the text field
// off the view while the field is still beginning to edit: it does not begin.
TEST_F(LuaEditBox, AHandlerRemovingItsBoxWhenEditingBeginsLeavesNoFieldEditing)
{
    // The parent is retained and entered so the box sits in a running tree that
    // removeFromParentAndCleanup can take it out of.
    ASSERT_EQ(run("events = {}\n"
                  "parent = CCControlButton:create('p', 'Arial', 12) parent:retain() parent:addChild(box) parent:onEnter()\n"
                  "box:registerScriptEditBoxHandler(function(name)\n"
                  "    events[#events + 1] = name\n"
                  "    if name == 'began' then box:removeFromParentAndCleanup(true) end\n"
                  "end)\n"
                  "box:touchDownAction(box, CCControlEventTouchUpInside)"),
              "");
    // No subview of the view is left as first responder.
    EXPECT_EQ(lantern_test::HeadlessGL::view()->getFirstResponderSubview(), nullptr);
    EXPECT_EQ(eval("events[1]"), "began");
    type("x");  // nothing takes the keys
    // The typed "x" never reached the box, so its text stays empty.
    EXPECT_EQ(eval("box:getText()"), "");
    // Exits and releases the parent so it does not outlive the test.
    ASSERT_EQ(run("parent:onExit() parent:release()"), "");
}

TEST_F(LuaEditBox, ReplacedAndRemovedHandlersAreFreed)
{
    // Installs counted and alive. The handlers are never called, so the calls table they append to
    // is not needed.
    ASSERT_EQ(run(lantern_test::kHeldHandlers), "");
    ASSERT_EQ(run("box:registerScriptEditBoxHandler(counted('x'))\n"
                  "first = box:getScriptEditBoxHandler()\n"
                  "box:registerScriptEditBoxHandler(counted('x'))"),
              "");
    // first holds the handler's number, not the function, so it does not keep the replaced
    // function alive: only the second one survives collection.
    EXPECT_EQ(eval("alive()"), "1");
    EXPECT_EQ(eval("box:getScriptEditBoxHandler() ~= first and box:getScriptEditBoxHandler() ~= 0"), "true");
    ASSERT_EQ(run("box:unregisterScriptEditBoxHandler()"), "");
    EXPECT_EQ(eval("box:getScriptEditBoxHandler()"), "0");
    // Unregistering both clears the number and frees the last held function.
    EXPECT_EQ(eval("alive()"), "0");
}

}
