// Lua handlers that stand in for native listeners: a timeline's delegate hearing finished
// sequences over fixed-step frames, and an edit box's delegate hearing the editing cycle
// typed through the SDL input translation; both as scripts attach them through the proxy.
#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

extern "C" {
#include "lua.h"
}

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBReader.h"
#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "LuaEventHandler.h"
#include "LuaProxyFixture.h"
#include "cocoa/CCArray.h"
#include "platform/linux/EAGLSubview.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/SDLInput.h"
#include "support/HeadlessGL.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

const float kFrame = 0.25f;

// A 200 x 100 root whose child "mover" slides from x 0 to 100 in "slide" (1 s, chained to
// "back", 0.5 s, which leaves it where the document puts it: x 10).
std::vector<uint8_t> slidingDocument(int autoPlayId)
{
    CCBWriter writer;
    writer.writeSequences({CCBSequenceSpec{1, "slide", 0, 1, {}, {}}, CCBSequenceSpec{0.5f, "back", 1, -1, {}, {}}},
                          autoPlayId);
    CCBNodeSpec mover{"CCNode", {{kCCBPropTypePosition, "position", position(10, 0, kCCBPositionTypeRelativeBottomLeft)}}};
    mover.assignmentType = kCCBTargetTypeOwner;
    mover.memberName = "mover";
    mover.timelines = {CCBTimelineSpec{
        0, {CCBAnimatedPropertySpec{"position", kCCBPropTypePosition,
                                    {CCBKeyframeSpec{0, 1, 0, floatPair(0, 0)}, CCBKeyframeSpec{1, 1, 0, floatPair(100, 0)}}}}}};
    CCBNodeSpec root{"CCNode", {{kCCBPropTypeSize, "contentSize", size(200, 100, kCCBSizeTypeAbsolute)}}, {mover}};
    writer.writeNode(root);
    return writer.document();
}

// A root whose child "spinner" turns from 0 to 10 degrees in "spin" (1 s, chained to itself,
// played at once).
std::vector<uint8_t> spinningDocument()
{
    CCBWriter writer;
    writer.writeSequences({CCBSequenceSpec{1, "spin", 0, 0, {}, {}}}, 0);
    CCBNodeSpec spinner{"CCNode"};
    spinner.assignmentType = kCCBTargetTypeOwner;
    spinner.memberName = "spinner";
    spinner.timelines = {CCBTimelineSpec{
        0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees,
                                    {CCBKeyframeSpec{0, 1, 0, floatValue(0)}, CCBKeyframeSpec{1, 1, 0, floatValue(10)}}}}}};
    writer.writeNode(CCBNodeSpec{"CCNode", {}, {spinner}});
    return writer.document();
}

class TimelineHandler : public ProxyModule
{
protected:
    void SetUp() override
    {
        ProxyModule::SetUp();
        writeLayout("ui/slide.ccbi", slidingDocument(0));
        // The script keeps the root; the scheduler runs its actions once it is on stage.
        ASSERT_EQ(run("root = proxy:readCCBFromFile('ui/slide.ccbi')\n"
                      "root:retain()\n"
                      "manager = tolua.cast(root:getUserObject(), 'CCBAnimationManager')\n"
                      "mover = proxy:getNode('mover')\n"
                      "heard = {}\n"
                      "frame = 0\n"
                      "function onCompleted(m, name, handler)\n"
                      "  heard[#heard + 1] = frame .. ':' .. name .. ':' .. tolua.type(m) .. ':' ..\n"
                      "    tostring(m == manager) .. ':' .. tolua.type(handler)\n"
                      "end"),
                  "");
        m_root = static_cast<CCNode*>(objectNamed("root"));
        ASSERT_NE(m_root, nullptr);
        m_root->onEnter();
    }

    void TearDown() override
    {
        if (m_root)
        {
            m_root->onExit();
        }
        run("root:release()");
        ProxyModule::TearDown();
    }

    // Steps the frames one by one, telling Lua the frame number.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(run("frame = frame + 1"), "");
            tick(kFrame);
        }
    }

    CCNode* m_root = nullptr;
};

TEST_F(TimelineHandler, FinishedSequencesReachLuaWithTheManagerTheNameAndTheHandler)
{
    ASSERT_EQ(run("assert(proxy:handleAnimationComplate(manager, onCompleted) == proxy)"), "");
    ASSERT_EQ(m_proxy->getHandlers()->count(), 1u);
    LuaEventHandler* handler = static_cast<LuaEventHandler*>(m_proxy->getHandlers()->objectAtIndex(0));
    EXPECT_EQ(handler->getAnimationManager(), m_root->getUserObject());

    // The first frame of a sequence shows its start: "slide" ends on the fifth, and "back",
    // chained after the handler heard of it, puts the node back at once and starts there,
    // so its half second ends two frames later.
    frames(4);
    EXPECT_EQ(eval("#heard"), "0");
    EXPECT_EQ(eval("mover:getPositionX()"), "75");
    frames(1);
    EXPECT_EQ(eval("mover:getPositionX()"), "10");
    frames(4);
    EXPECT_EQ(eval("table.concat(heard, ' ')"),
              "5:slide:CCBAnimationManager:true:LuaEventHandler "
              "7:back:CCBAnimationManager:true:LuaEventHandler");
}

TEST_F(TimelineHandler, TheHandlerHeardIsTheOneThatWasAttached)
{
    ASSERT_EQ(run("proxy:handleAnimationComplate(manager, function(m, name, handler)\n"
                  "  attached = handler\n"
                  "end)"),
              "");
    frames(5);
    EXPECT_EQ(objectNamed("attached"), m_proxy->getHandlers()->objectAtIndex(0));
}

// The manager keeps its delegate: the handler outlives the proxy's array and the proxy.
TEST_F(TimelineHandler, TheManagerKeepsItsHandlerPastTheProxy)
{
    const char* removals[] = {"proxy:removeFunction(onCompleted)", "proxy:releaseMembers()", "proxy = nil"};
    for (const char* removal : removals)
    {
        SCOPED_TRACE(removal);
        ASSERT_EQ(run("heard = {}\n"
                      "proxy:handleAnimationComplate(manager, onCompleted)\n"),
                  "");
        ASSERT_EQ(run(removal), "");
        if (std::string(removal) == "proxy = nil")
        {
            m_proxy->release();
            m_proxy = nullptr;
        }
        else
        {
            EXPECT_EQ(m_proxy->getHandlers()->count(), 0u);
        }
        endFrame();
        frames(5);
        EXPECT_EQ(eval("#heard"), "1");
        EXPECT_EQ(eval("heard[1]:match(':slide:')"), ":slide:");
        if (!m_proxy)
        {
            break;
        }
        // Back to the start of "slide" for the next removal.
        frames(3);
        static_cast<CCBAnimationManager*>(m_root->getUserObject())->runAnimationsForSequenceIdTweenDuration(0, 0);
    }
}

TEST_F(TimelineHandler, ASecondHandlerReplacesTheFirstAsDelegate)
{
    ASSERT_EQ(run("proxy:handleAnimationComplate(manager, function() heard[#heard + 1] = 'first' end)\n"
                  "proxy:handleAnimationComplate(manager, function() heard[#heard + 1] = 'second' end)"),
              "");
    frames(5);
    EXPECT_EQ(eval("table.concat(heard, ' ')"), "second");
    endFrame();
    // The first, let go by the manager, lives on in the proxy's array alone.
    EXPECT_EQ(static_cast<CCObject*>(m_proxy->getHandlers()->objectAtIndex(0))->retainCount(), 1u);
}

TEST_F(TimelineHandler, ANilManagerTakesNoHandler)
{
    ASSERT_EQ(run("assert(proxy:handleAnimationComplate(nil, onCompleted) == proxy)"), "");
    EXPECT_EQ(m_proxy->getHandlers()->count(), 0u);
    frames(5);
    EXPECT_EQ(eval("#heard"), "0");
}

// A script that hands the root an action of its own when "back", the last of the chain, ends:
// the root holds nothing then, and a call runs in that frame, as an action run from a handler
// on a node whose turn is still to come does.
TEST_F(TimelineHandler, ACallTheHandlerRunsOnTheRootWhenTheLastSequenceEndsRunsInThatFrame)
{
    ASSERT_EQ(run("proxy:handleAnimationComplate(manager, function(m, name)\n"
                  "  if name ~= 'back' then return end\n"
                  "  heard[#heard + 1] = frame .. ':' .. root:numberOfRunningActions()\n"
                  "  root:runAction(CCCallFunc:create(function() heard[#heard + 1] = 'called:' .. frame end))\n"
                  "end)"),
              "");
    frames(9);
    EXPECT_EQ(eval("table.concat(heard, ' ')"), "7:0 called:7");
}

// A script that stops its own tagged actions on the root, or asks for one, when "slide" ends,
// as a panel's own effects are stopped with their tag: "back", chained to it, still starts.
TEST_F(TimelineHandler, AScriptStoppingItsTaggedActionsOnTheRootKeepsTheChainedOne)
{
    for (const char* stop : {"root:stopActionByTag(7)", "root:stopAction(root:getActionByTag(7))"})
    {
        SCOPED_TRACE(stop);
        static_cast<CCBAnimationManager*>(m_root->getUserObject())->runAnimationsForSequenceIdTweenDuration(0, 0);
        ASSERT_EQ(run(std::string("heard, frame = {}, 0\n"
                                  "local glow = CCRepeatForever:create(CCDelayTime:create(0.1))\n"
                                  "glow:setTag(7)\n"
                                  "root:runAction(glow)\n"
                                  "proxy:handleAnimationComplate(manager, function(m, name)\n"
                                  "  heard[#heard + 1] = frame .. ':' .. name\n"
                                  "  if name == 'slide' then ") +
                          stop +
                          " end\n"
                          "end)"),
                  "");
        frames(9);
        EXPECT_EQ(eval("table.concat(heard, ' ')"), "5:slide 7:back");
        EXPECT_EQ(eval("mover:getPositionX()"), "10");
    }
}

// What a script does from the handler hearing "slide" end: a stop of the root followed by a move
// of its own, a stop of another node, or a pause of the root resumed at once, all come before
// "back", which starts after the handler, stops the move before it moves and puts the mover back.
TEST_F(TimelineHandler, WhatTheHandlerDoesAsTheSequenceEndsDecidesTheChainedOne)
{
    struct Case
    {
        const char* code;
        const char* heard;
        const char* rootX;
        const char* moverX;
    };
    const Case cases[] = {{"root:stopAllActions() root:runAction(CCMoveTo:create(0.5, ccp(40, 0)))", "5:slide 7:back", "0", "10"},
                          {"mover:stopAllActions()", "5:slide 7:back", "0", "10"},
                          {"root:pauseSchedulerAndActions() root:resumeSchedulerAndActions()", "5:slide 7:back", "0", "10"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        static_cast<CCBAnimationManager*>(m_root->getUserObject())->runAnimationsForSequenceIdTweenDuration(0, 0);
        ASSERT_EQ(run(std::string("heard, frame = {}, 0\n"
                                  "root:setPosition(ccp(0, 0))\n"
                                  "proxy:handleAnimationComplate(manager, function(m, name)\n"
                                  "  heard[#heard + 1] = frame .. ':' .. name\n"
                                  "  if name == 'slide' then ") +
                      c.code +
                      " end\n"
                      "end)"),
                  "");
        frames(10);
        EXPECT_EQ(eval("table.concat(heard, ' ')"), c.heard);
        EXPECT_EQ(eval("root:getPositionX()"), c.rootX);
        EXPECT_EQ(eval("mover:getPositionX()"), c.moverX);
    }
}

// A script that closes the panel, or stops its root, in the frame "slide" ends, from the handler
// hearing the end or from a CCCallFunc of a node after the root timed on its length: "back",
// chained to it, does not start (the mover stays where "slide" left it), nothing is left
// running on the root or the mover, and a root taken out of the tree is freed at the frame's end.
// The handler's own stop of the root comes before "back", which starts after it and puts the
// mover back.
TEST_F(ProxyModule, ClosingAPanelAsItsTimelineEndsKeepsTheChainedOneFromStarting)
{
    writeLayout("ui/slide.ccbi", slidingDocument(0));
    CCNode* stage = CCNode::create();
    stage->retain();
    stage->onEnter();
    setGlobalObject("stage", stage, "CCNode");
    struct Case
    {
        const char* closing;
        bool byHandler;
        const char* heard;
        const char* moverX;
        bool takesTheRootOut;
    };
    const Case cases[] = {
        {"root:removeFromParentAndCleanup(true)", true, "5:slide", "100", true},
        {"root:removeFromParentAndCleanup(true)", false, "5:slide", "100", true},
        {"root:getParent():removeFromParentAndCleanup(true)", true, "5:slide", "100", true},
        {"root:getParent():removeFromParentAndCleanup(true)", false, "5:slide", "100", true},
        {"root:stopAllActions()", true, "5:slide 7:back", "10", false},
        {"root:stopAllActions()", false, "5:slide", "100", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.closing) + (c.byHandler ? " from the handler" : " from the call"));
        const std::string script = std::string("local holder = CCNode:create()\n"
                                               "stage:addChild(holder)\n"
                                               "root = proxy:readCCBFromFile('ui/slide.ccbi')\n"
                                               "holder:addChild(root)\n"
                                               "mover = proxy:getNode('mover')\n"
                                               "heard, frame = {}, 0\n"
                                               "local function close() ") +
                                   c.closing + " end\n" + "local byHandler = " + (c.byHandler ? "true" : "false") +
                                   "\n"
                                   "proxy:handleAnimationComplate(tolua.cast(root:getUserObject(), 'CCBAnimationManager'),\n"
                                   "  function(m, name)\n"
                                   "    heard[#heard + 1] = frame .. ':' .. name\n"
                                   "    if byHandler and name == 'slide' then close() end\n"
                                   "  end)\n"
                                   "if not byHandler then\n"
                                   "  local other = CCNode:create()\n"
                                   "  stage:addChild(other)\n"
                                   "  other:runAction(CCSequence:createWithTwoActions(CCDelayTime:create(1),\n"
                                   "    CCCallFunc:create(close)))\n"
                                   "end";
        ASSERT_EQ(run(script), "");
        for (int frame = 1; frame <= 12; ++frame)
        {
            ASSERT_EQ(run("frame = frame + 1"), "");
            tick(kFrame);
            endFrame();
        }
        EXPECT_EQ(eval("table.concat(heard, ' ')"), c.heard);
        EXPECT_EQ(eval("mover:getPositionX()"), c.moverX);
        if (c.takesTheRootOut)
        {
            EXPECT_EQ(eval("tolua.isnull(root)"), "true");
        }
        else
        {
            EXPECT_EQ(eval("root:numberOfRunningActions() + mover:numberOfRunningActions()"), "0");
        }
        ASSERT_EQ(run("stage:removeAllChildrenWithCleanup(true)"), "");
    }
    stage->onExit();
    stage->release();
}

// A game that shakes the panel on its root and cancels the shake with root:stopAllActions() as
// it hears the panel's loop end: the loop goes on with its beat, the shake gone.
TEST_F(ProxyModule, AHandlerStoppingTheRootAsTheLoopEndsKeepsTheLoop)
{
    writeLayout("ui/idle.ccbi", spinningDocument());
    CCNode* stage = CCNode::create();
    stage->retain();
    stage->onEnter();
    setGlobalObject("stage", stage, "CCNode");
    ASSERT_EQ(run("root = proxy:readCCBFromFile('ui/idle.ccbi')\n"
                  "stage:addChild(root)\n"
                  "ends, frame = {}, 0\n"
                  "local shake = CCRepeatForever:create(CCSequence:createWithTwoActions(\n"
                  "  CCMoveBy:create(0.05, ccp(4, 0)), CCMoveBy:create(0.05, ccp(-4, 0))))\n"
                  "shake:setTag(5)\n"
                  "root:runAction(shake)\n"
                  "proxy:handleAnimationComplate(tolua.cast(root:getUserObject(), 'CCBAnimationManager'), function()\n"
                  "  ends[#ends + 1] = frame\n"
                  "  root:stopAllActions()\n"
                  "end)"),
              "");
    for (int frame = 1; frame <= 1 + 4 * 60; ++frame)
    {
        ASSERT_EQ(run("frame = frame + 1"), "");
        tick(1.0f / 60.0f);
        endFrame();
    }
    EXPECT_EQ(eval("table.concat(ends, ' ')"), "61 121 181 241");
    EXPECT_EQ(eval("root:getActionByTag(5) == nil"), "true");
    EXPECT_EQ(eval("proxy:getNode('spinner'):numberOfRunningActions()"), "1");
    ASSERT_EQ(run("stage:removeAllChildrenWithCleanup(true)"), "");
    stage->onExit();
    stage->release();
}

// A timeline chained to itself, read and heard as the client does: over 100 loops at each
// frame step, every end comes on its beat, the frames one play takes, with the spinner at its
// last keyframe.
TEST_F(ProxyModule, ALoopingTimelineEndsOnItsBeatWithItsLastKeyframeApplied)
{
    writeLayout("ui/spin.ccbi", spinningDocument());

    const int kLoops = 100;
    struct Step
    {
        const char* name;
        float dt;
        int loopFrames;
    };
    for (const Step& step : {Step{"1/60", 1.0f / 60.0f, 60}, Step{"1/30", 1.0f / 30.0f, 30}, Step{"0.0333", 0.0333f, 31}})
    {
        SCOPED_TRACE(step.name);
        ASSERT_EQ(run("root = proxy:readCCBFromFile('ui/spin.ccbi')\n"
                      "root:retain()\n"
                      "local spinner = proxy:getNode('spinner')\n"
                      "ends, turns, frame = {}, {}, 0\n"
                      "proxy:handleAnimationComplate(tolua.cast(root:getUserObject(), 'CCBAnimationManager'), function()\n"
                      "  ends[#ends + 1] = frame\n"
                      "  turns[#turns + 1] = spinner:getRotation()\n"
                      "end)"),
                  "");
        CCNode* layout = static_cast<CCNode*>(objectNamed("root"));
        ASSERT_NE(layout, nullptr);
        layout->onEnter();
        for (int frame = 1; frame <= 1 + kLoops * step.loopFrames; ++frame)
        {
            ASSERT_EQ(run("frame = frame + 1"), "");
            tick(step.dt);
        }
        EXPECT_EQ(eval("#ends"), std::to_string(kLoops));
        // The first frame shows the start: loop i ends on frame 1 + i * loopFrames.
        EXPECT_EQ(eval("(function()\n"
                       "  local wrong = {}\n"
                       "  for i, f in ipairs(ends) do\n"
                       "    if f ~= 1 + i * " + std::to_string(step.loopFrames) + " or turns[i] ~= 10 then\n"
                       "      wrong[#wrong + 1] = i .. ':' .. f .. ':' .. turns[i]\n"
                       "    end\n"
                       "  end\n"
                       "  return table.concat(wrong, ' ')\n"
                       "end)()"),
                  "");
        layout->onExit();
        ASSERT_EQ(run("root:release()"), "");
        endFrame();
    }
}

class EditBoxHandler : public ProxyModule
{
protected:
    void SetUp() override
    {
        ProxyModule::SetUp();
        m_box = CCEditBox::create(CCSize(200, 40), CCScale9Sprite::create());
        ASSERT_NE(m_box, nullptr);
        m_box->retain();
        setGlobalObject("box", m_box, "CCEditBox");
        ASSERT_EQ(run("events = {}\n"
                      "function heard(tag)\n"
                      "  return function(event, sender)\n"
                      "    events[#events + 1] = tag .. event .. ':' .. type(sender) .. ':' .. box:getText()\n"
                      "    lastSender = sender\n"
                      "  end\n"
                      "end"),
                  "");
    }

    void TearDown() override
    {
        EAGLView* view = HeadlessGL::view();
        if (EAGLSubview* field = view->getFirstResponderSubview())
        {
            field->resignFirstResponder();
        }
        if (view->isKeyboardShown())
        {
            view->hideSimulatedKeyboard();
        }
        view->doAnimationWhenKeyboardMoveWithDuration(0, -1);
        if (m_box)
        {
            m_box->release();
        }
        ProxyModule::TearDown();
    }

    static void send(const SDL_Event& event)
    {
        SDLInput input(HeadlessGL::view());
        input.handleEvent(event);
    }

    static void type(const char* text)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        ASSERT_LT(strlen(text), sizeof(event.text.text));
        strcpy(event.text.text, text);
        send(event);
    }

    static void key(SDL_Keycode sym)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        send(event);
    }

    // Opens the box, types "hi", deletes a character and presses Return.
    void editingCycle()
    {
        m_box->touchDownAction(m_box, CCControlEventTouchUpInside);
        type("hi");
        key(SDLK_BACKSPACE);
        key(SDLK_RETURN);
    }

    CCEditBox* m_box = nullptr;
};

TEST_F(EditBoxHandler, TypedKeysReachLuaAsBeginChangeEndReturn)
{
    ASSERT_EQ(run("assert(proxy:handleEditEvent(box, heard('')) == proxy)"), "");
    ASSERT_EQ(m_proxy->getHandlers()->count(), 1u);
    LuaEventHandler* handler = static_cast<LuaEventHandler*>(m_proxy->getHandlers()->objectAtIndex(0));
    EXPECT_EQ(handler->getTypename(), "CCEditBox");
    EXPECT_EQ(m_box->getDelegate(), handler);

    editingCycle();
    EXPECT_EQ(eval("table.concat(events, ' ')"),
              "begin:userdata: change:userdata:hi change:userdata:h end:userdata:h return:userdata:h");
    // The box itself, as a light userdata.
    lua_getglobal(L(), "lastSender");
    EXPECT_TRUE(lua_islightuserdata(L(), -1));
    EXPECT_EQ(lua_touserdata(L(), -1), static_cast<void*>(m_box));
    lua_pop(L(), 1);
}

// However the handler goes, later keystrokes reach nothing (and, under the sanitizers, no
// freed handler); a box handed to a later handler keeps it.
TEST_F(EditBoxHandler, ARemovedHandlerLeavesItsBox)
{
    const struct
    {
        const char* title;
        const char* attach;
        // Null: the native removeHandler of the first handler.
        const char* removal;
        const char* heard;
    } cases[] = {
        {"removeFunction", "proxy:handleEditEvent(box, f)", "proxy:removeFunction(f)", ""},
        {"removeHandler", "proxy:handleEditEvent(box, f)", nullptr, ""},
        {"releaseMembers", "proxy:handleEditEvent(box, f)", "proxy:releaseMembers()", ""},
        {"a later handler stays", "proxy:handleEditEvent(box, f); proxy:handleEditEvent(box, heard('later:'))",
         "proxy:removeFunction(f)", "later:begin"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(run(std::string("events = {}\nf = heard('')\n") + c.attach), "");
        if (c.removal)
        {
            ASSERT_EQ(run(c.removal), "");
        }
        else
        {
            m_proxy->removeHandler(static_cast<LuaEventHandler*>(m_proxy->getHandlers()->objectAtIndex(0)));
        }
        endFrame();
        editingCycle();
        const std::string expected = c.heard;
        EXPECT_EQ(eval("events[1] and events[1]:match('^[%a:]*begin') or ''"), expected);
        if (expected.empty())
        {
            EXPECT_EQ(m_box->getDelegate(), nullptr);
        }
        // The next case starts from a box with no handler.
        ASSERT_EQ(run("proxy:releaseMembers()"), "");
        endFrame();
    }
}

// The box a handler hears of casts to the box it is, as long as it lives; the light
// userdata is no box of another class, and none once the box is gone.
TEST_F(EditBoxHandler, TheHeardBoxCastsOnlyToWhatItIsWhileItLives)
{
    ASSERT_EQ(run("proxy:handleEditEvent(box, heard(''))"), "");
    LuaEventHandler* handler = static_cast<LuaEventHandler*>(m_proxy->getHandlers()->objectAtIndex(0));
    handler->editBoxEvent("return", m_box);
    EXPECT_EQ(eval("rawequal(tolua.cast(lastSender, 'CCEditBox'), box)"), "true");
    EXPECT_EQ(eval("tolua.cast(lastSender, 'CCControlButton'):getTag()"), "-1");
    EXPECT_EQ(eval("tolua.cast(lastSender, 'CCSprite')"), "nil");
    EXPECT_EQ(eval("tolua.cast(lastSender, 'ccColor3B')"), "nil");
    ASSERT_EQ(run("proxy:releaseMembers()"), "");
    endFrame();
    m_box->release();
    m_box = nullptr;
    EXPECT_EQ(eval("tolua.cast(lastSender, 'CCEditBox')"), "nil");
}

TEST_F(EditBoxHandler, ANilBoxTakesNoHandler)
{
    ASSERT_EQ(run("assert(proxy:handleEditEvent(nil, heard('')) == proxy)"), "");
    EXPECT_EQ(m_proxy->getHandlers()->count(), 0u);
}

TEST_F(EditBoxHandler, NoEventWithoutAName)
{
    ASSERT_EQ(run("proxy:handleEditEvent(box, heard(''))"), "");
    LuaEventHandler* handler = static_cast<LuaEventHandler*>(m_proxy->getHandlers()->objectAtIndex(0));
    handler->editBoxEvent(nullptr, m_box);
    handler->editBoxEvent("return", m_box);
    EXPECT_EQ(eval("table.concat(events, ' ')"), "return:userdata:");
}

}
}
