/*
 * Tests how CCLuaEngine passes node, schedule, notification, generic, argument-array and
 * call-function events to Lua handlers. It also tests string and file execution and the lifetime
 * of the default engine. Most tests use the fixture's recorder handler: the calls() text joins
 * each recorded call with ';', and answer() sets the value the handler returns, which the engine
 * passes back. Tests check both the value each execute call returns and that the Lua stack is left
 * as it was, including when a handler fails.
 */
#include <gtest/gtest.h>

#include "LuaEngineFixture.h"
#include "actions/CCCallFunc.h"
#include "actions/CCCallFuncN.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "support/CCNotificationCenter.h"

using lantern::CCArray;
using lantern::CCNode;
using lantern_test::runLua;
using lantern_test::setGlobalObject;

namespace {

class LuaEngine : public lantern_test::LuaRecorderTest
{
protected:
    // A node made while the engine is installed, so it sends its script events.
    CCNode* taggedNode(int tag)
    {
        // The tag appears in the recorder's text as "CCNode:<tag>".
        CCNode* node = CCNode::create();
        node->setTag(tag);
        return node;
    }
};

TEST_F(LuaEngine, NodeLifeCycleReachesTheHandlerRegisteredFromLua)
{
    CCNode* node = taggedNode(1);
    setGlobalObject(stack(), "node", node, "CCNode");
    // The handler is registered from Lua through the bound node method rather than from C++.
    ASSERT_EQ(runLua(L(), "node:registerScriptHandler(record)"), "");

    node->onEnter();
    node->onEnterTransitionDidFinish();
    node->onExitTransitionDidStart();
    node->onExit();
    node->cleanup();

    // The transition events go only to an engine of the other script type.
    EXPECT_EQ(calls(), "enter;exit;cleanup");
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaEngine, NodeActionsHaveFixedNamesAndUnknownOnesCallNothing)
{
    CCNode* node = taggedNode(1);
    node->registerScriptHandler(recorder());
    answer("true");
    // Action codes 0 to 4 map to fixed names. With answer true, each returns 1.
    for (int action = 0; action <= 4; ++action)
    {
        EXPECT_EQ(engine()->executeNodeEvent(node, action), 1);
    }
    EXPECT_EQ(calls(), "enter;exit;enterTransitionFinish;exitTransitionStart;cleanup");

    // A sentinel. Unknown action 9, a node without a handler and a null node return 0 and leave it
    // in place.
    lua_pushinteger(L(), 42);
    EXPECT_EQ(engine()->executeNodeEvent(node, 9), 0);
    EXPECT_EQ(engine()->executeNodeEvent(taggedNode(2), 0), 0);
    EXPECT_EQ(engine()->executeNodeEvent(nullptr, 0), 0);
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(calls(), "enter;exit;enterTransitionFinish;exitTransitionStart;cleanup");
    lua_settop(L(), 0);
}

TEST_F(LuaEngine, ScheduledScriptFunctionGetsTheElapsedTimeOnly)
{
    answer("7");
    // Interval 0 runs every frame, and false starts it unpaused.
    unsigned int entry = scheduler()->scheduleScriptFunc(recorder(), 0, false);
    // The first frame only starts the timer's clock.
    tick(0.1f);
    tick(0.5f);
    tick(0.25f);
    EXPECT_EQ(calls(), "0.5;0.25");
    // Called directly, the node argument is not passed on, so only "1" is recorded. The answer 7
    // comes back.
    EXPECT_EQ(engine()->executeSchedule(recorder(), 1.0f, taggedNode(3)), 7);
    EXPECT_EQ(calls(), "0.5;0.25;1");
    scheduler()->unscheduleScriptEntry(entry);
}

TEST_F(LuaEngine, NodeUpdateHandlerGetsTheFrameTime)
{
    CCNode* node = taggedNode(4);
    // The node gets its own reference to the recorder for its update handler.
    node->scheduleUpdateWithPriorityLua(stack()->reallocateScriptHandler(recorder()), 0);
    stack()->clean();
    node->onEnter();
    // Only this tick, while the node is entered, reaches the handler. The tick after onExit does
    // not.
    tick(0.125f);
    node->onExit();
    tick(0.125f);
    EXPECT_EQ(calls(), "0.125");
    node->cleanup();
}

TEST_F(LuaEngine, EachLuaObserverGetsTheNotificationName)
{
    ASSERT_EQ(runLua(L(), "function second(name) calls[#calls + 1] = 'second ' .. name end"), "");
    int second = lantern_test::refGlobalFunction(L(), "second");
    CCNode* firstTarget = taggedNode(5);
    CCNode* secondTarget = taggedNode(6);
    lantern::CCNotificationCenter* center = lantern::CCNotificationCenter::sharedNotificationCenter();
    center->registerScriptObserver(firstTarget, recorder(), "levelUp");
    // Two targets on one name: both observers run in registration order. A name nobody observes
    // calls nothing.
    center->registerScriptObserver(secondTarget, second, "levelUp");

    center->postNotification("levelUp");
    center->postNotification("nobodyListens");

    EXPECT_EQ(calls(), "levelUp;second levelUp");
    EXPECT_EQ(top(), 0);
    // The notification center is shared across tests, so these observers are removed here.
    center->removeAllObservers(firstTarget);
    center->removeAllObservers(secondTarget);
}

TEST_F(LuaEngine, GenericEventPassesTheNameAndTheSource)
{
    CCNode* typed = taggedNode(8);
    setGlobalObject(stack(), "typed", typed, "CCNode");
    engine()->executeEvent(recorder(), "began");
    // A source given without a type name arrives as a plain CCObject. With a type name, it arrives
    // typed and shows its tag.
    engine()->executeEvent(recorder(), "ended", taggedNode(7));
    engine()->executeEvent(recorder(), "changed", typed, "CCNode");
    EXPECT_EQ(calls(), "began;ended|CCObject;changed|CCNode:8");
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaEngine, EventWithArgsPushesEachBoxedValue)
{
    CCArray* args = CCArray::create();
    // The empty string records as nothing, so the line begins with '|'. The node arrives as
    // CCObject.
    args->addObject(lantern::CCString::create(""));
    args->addObject(taggedNode(9));
    args->addObject(lantern::CCInteger::create(32));
    args->addObject(lantern::CCDouble::create(1.5));
    lantern::CCFloat* quarter = new lantern::CCFloat(0.25f);
    quarter->autorelease();
    args->addObject(quarter);
    args->addObject(lantern::CCBool::create(true));
    answer("3");
    EXPECT_EQ(engine()->executeEventWithArgs(recorder(), args), 3);
    // An empty array still calls the handler with no arguments, which adds the empty entry after
    // ';'. A null array returns 0 and calls nothing.
    EXPECT_EQ(engine()->executeEventWithArgs(recorder(), CCArray::create()), 3);
    EXPECT_EQ(engine()->executeEventWithArgs(recorder(), nullptr), 0);
    EXPECT_EQ(calls(), "|CCObject|32|1.5|0.25|true;");
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaEngine, CallFunctionActionsCallTheirFunctionWithTheNodeOrWithNothing)
{
    answer("7");
    CCNode* node = taggedNode(4);
    // Each action gets its own reallocated reference to the recorder.
    lantern::CCCallFunc* plain = lantern::CCCallFunc::create(engine()->reallocateScriptHandler(recorder()));
    lantern::CCCallFuncN* withNode = lantern::CCCallFuncN::create(engine()->reallocateScriptHandler(recorder()));
    plain->startWithTarget(node);
    withNode->startWithTarget(node);

    plain->execute();
    withNode->execute();
    EXPECT_EQ(engine()->executeCallFuncActionEvent(withNode, node), 7);

    // CCCallFunc calls with nothing, giving the empty first entry. CCCallFuncN passes its node.
    EXPECT_EQ(calls(), ";CCNode:4;CCNode:4");
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaEngine, CallFunctionActionsWithoutAFunctionCallNothing)
{
    // Handler 0, handler -1, a removed handler and a null action each return 0 without calling
    // anything.
    lantern::CCCallFunc* none = lantern::CCCallFunc::create(0);
    // What a copy holds when the function was gone before it was made.
    lantern::CCCallFunc* gone = lantern::CCCallFunc::create(-1);
    lantern::CCCallFunc* removed = lantern::CCCallFunc::create(engine()->reallocateScriptHandler(recorder()));
    engine()->removeScriptHandler(removed->getScriptHandler());

    EXPECT_EQ(engine()->executeCallFuncActionEvent(none, nullptr), 0);
    EXPECT_EQ(engine()->executeCallFuncActionEvent(gone, nullptr), 0);
    EXPECT_EQ(engine()->executeCallFuncActionEvent(removed, nullptr), 0);
    EXPECT_EQ(engine()->executeCallFuncActionEvent(nullptr, nullptr), 0);
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaEngine, EventsWithoutAHandlerReturnZeroAndLeaveTheStackAlone)
{
    lua_pushinteger(L(), 42);
    lantern::CCNotificationCenter* center = lantern::CCNotificationCenter::sharedNotificationCenter();
    // Handler 0 means none. A null center and an unobserved name also return 0.
    EXPECT_EQ(engine()->executeSchedule(0, 1.0f), 0);
    EXPECT_EQ(engine()->executeEvent(0, "began"), 0);
    EXPECT_EQ(engine()->executeEventWithArgs(0, CCArray::create()), 0);
    EXPECT_EQ(engine()->executeNotificationEvent(center, "nobodyListens"), 0);
    EXPECT_EQ(engine()->executeNotificationEvent(nullptr, "levelUp"), 0);
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(calls(), "");
    lua_settop(L(), 0);
}

TEST_F(LuaEngine, FailingHandlerGivesZeroAndAnEmptyStack)
{
    int failing = handlerFrom("function fail() error('broken handler') end", "fail");
    CCNode* node = taggedNode(10);
    node->registerScriptHandler(failing);
    // The error is swallowed: each call returns 0 and leaves nothing on the stack.
    EXPECT_EQ(engine()->executeNodeEvent(node, 0), 0);
    EXPECT_EQ(engine()->executeSchedule(failing, 0.1f), 0);
    EXPECT_EQ(engine()->executeEvent(failing, "began", node, "CCNode"), 0);
    EXPECT_EQ(top(), 0);
    // The engine goes on serving events.
    EXPECT_EQ(engine()->executeEvent(recorder(), "after"), 0);
    EXPECT_EQ(calls(), "after");
}

TEST_F(LuaEngine, ScriptExecutionLeavesTheStackEmpty)
{
    EXPECT_EQ(engine()->getScriptType(), lantern::kScriptTypeLua);
    EXPECT_EQ(engine()->executeString("return 3"), 3);
    // Only the first returned value counts, so "return 1, 2" gives 1.
    EXPECT_EQ(engine()->executeString("return 1, 2"), 1);
    EXPECT_EQ(engine()->executeGlobalFunction("record"), 0);
    // A missing file returns 1, not 0.
    EXPECT_EQ(engine()->executeScriptFile("no/such/file.lua"), 1);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaEngine, DefaultEngineIsOneUntilItIsDestroyed)
{
    EXPECT_EQ(lantern::CCLuaEngine::defaultEngine(), engine());
    ASSERT_EQ(runLua(L(), "marker = 1"), "");
    // Removing the engine destroys it, so the next defaultEngine call builds a new one with a
    // fresh state that lacks marker.
    lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();

    lantern::CCLuaEngine* fresh = lantern::CCLuaEngine::defaultEngine();
    // The fresh engine is installed again so the fixture has an engine to tear down.
    lantern::CCScriptEngineManager::sharedManager()->setScriptEngine(fresh);
    EXPECT_EQ(lantern_test::luaGlobal(fresh->getScriptStack()->getLuaState(), "marker"), "nil");
}

}
