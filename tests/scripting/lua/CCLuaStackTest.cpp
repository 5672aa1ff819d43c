/*
 * Tests of how the Lua stack calls into scripts and reads back what they return, each on the fresh
 * engine the fixture installs. A case defines Lua functions with handlerFrom and pushes arguments
 * with the stack's push methods. It then calls executeFunctionByHandler, executeString,
 * executeGlobalFunction or executeFunctionReturnArray. It checks the integer result, the globals
 * the script set and the captured log, and nearly every case also checks that the Lua stack's top
 * is back at zero. Other cases cover search paths, loaders, handleAssert, CCLuaValue tables, print
 * and the collect-at-each-call mode.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "LuaEngineFixture.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "support/ScopedEnvironment.h"

using lantern::CCArray;
using lantern::CCNode;
using lantern_test::runLua;

namespace {

class LuaStack : public lantern_test::LuaEngineTest
{
protected:
    // Defines global f as "return <expression>" and calls it by handler with no arguments. An
    // empty expression gives a bare return, so f returns no value at all.
    int callReturning(const std::string& returned)
    {
        int handler = handlerFrom("function f() return " + returned + " end", "f");
        return stack()->executeFunctionByHandler(handler, 0);
    }
};

struct ResultCase
{
    const char* returned;
    int expected;
};

TEST_F(LuaStack, HandlerResultIsReadAsAnInteger)
{
    // Booleans give 1 or 0, and 2.75 gives 2. The numeric string '3' gives 3, while a non-numeric
    // string, a table, nil or no value at all gives 0.
    const ResultCase cases[] = {
        {"true", 1}, {"false", 0}, {"5", 5},  {"'3'", 3},  {"nil", 0},
        {"", 0},     {"{}", 0},    {"2.75", 2}, {"-4", -4}, {"'text'", 0},
    };
    for (const ResultCase& c : cases)
    {
        EXPECT_EQ(callReturning(c.returned), c.expected) << "return " << c.returned;
        // Each call, whatever f returned, must pop the function and its result.
        EXPECT_EQ(top(), 0) << "return " << c.returned;
    }
}

TEST_F(LuaStack, HandlerGetsItsArgumentsInOrder)
{
    // The handler returns the byte length of got: "x,7,true," is 9 bytes and the ten bytes of the
    // last argument make 19.
    int handler = handlerFrom("function f(a, b, c, d) got = table.concat({a, tostring(b), tostring(c), d}, ',');"
                              " return #got end",
                              "f");
    stack()->pushString("x");
    stack()->pushInt(7);
    stack()->pushBoolean(true);
    // The explicit length pushes all ten bytes, the embedded NUL and "more" included, which the
    // std::string comparison below checks.
    stack()->pushString("bytes\0more", 10);
    int ret = stack()->executeFunctionByHandler(handler, 4);
    EXPECT_EQ(global("got"), std::string("x,7,true,bytes\0more", 19));
    EXPECT_EQ(ret, 19);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStack, MissingHandlerConsumesTheArguments)
{
    stack()->pushInt(1);
    stack()->pushInt(2);
    // 987654 is no handler this case made: nothing is called, the result is 0, and the two
    // arguments are still popped.
    EXPECT_EQ(stack()->executeFunctionByHandler(987654, 2), 0);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStack, TooFewValuesForTheArgumentCountCallNothing)
{
    int handler = handlerFrom("called = false; function f() called = true end", "f");
    stack()->pushInt(1);
    testing::internal::CaptureStdout();
    // Three arguments are asked for with one on the stack, so f is not called and a line is
    // logged.
    EXPECT_EQ(stack()->executeFunctionByHandler(handler, 3), 0);
    lua_pushnil(L());
    // The plain executeFunction refuses a count larger than the stack holds in the same way.
    EXPECT_EQ(stack()->executeFunction(4), 0);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(global("called"), "false");
    EXPECT_NE(log.find("values were expected on the Lua stack"), std::string::npos) << log;
    // Clears whatever the refused calls left on the stack.
    lua_settop(L(), 0);
}

TEST_F(LuaStack, LuaErrorGoesToTheTracebackFunctionAndTheStackCarriesOn)
{
    // __G__TRACKBACK__ receives the error message; its return value 'handled' does not become the
    // call's result, which stays 0.
    int failing = handlerFrom("function __G__TRACKBACK__(message) seen = message; return 'handled' end;"
                              "function fail() error('boom') end",
                              "fail");
    int working = handlerFrom("function work() return 9 end", "work");

    EXPECT_EQ(stack()->executeFunctionByHandler(failing, 0), 0);
    EXPECT_NE(global("seen").find("boom"), std::string::npos) << global("seen");
    EXPECT_EQ(top(), 0);
    // A failed call leaves the stack usable: the next handler still returns 9.
    EXPECT_EQ(stack()->executeFunctionByHandler(working, 0), 9);

    // Without the traceback function a failure still gives 0 and an empty stack.
    ASSERT_EQ(runLua(L(), "__G__TRACKBACK__ = nil"), "");
    EXPECT_EQ(stack()->executeFunctionByHandler(failing, 0), 0);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStack, ExecuteStringReturnsTheChunksResult)
{
    // A chunk that returns nothing gives 0, as do chunks that fail to compile or raise.
    EXPECT_EQ(stack()->executeString("return 7"), 7);
    EXPECT_EQ(stack()->executeString("x = 1"), 0);
    EXPECT_EQ(global("x"), "1");
    testing::internal::CaptureStdout();
    EXPECT_EQ(stack()->executeString("this does not compile"), 0);
    EXPECT_EQ(stack()->executeString("error('at run time')"), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(top(), 0);
}

// With no traceback function nobody would see an error: the log gets one line for each,
// and the results stay as they were.
TEST_F(LuaStack, ErrorsNoTracebackSeesAreLoggedOnce)
{
    // Each case pairs code with the prefix its one log line must start with. Where the message
    // text varies, only the marker is checked. error({}) has no text, so a fixed description is
    // logged.
    const struct
    {
        const char* code;
        const char* logged;
    } cases[] = {
        {"this does not compile", "[LUA ERROR] [string \"this does not compile\"]:1: "},
        {"error('at run time')", "[LUA ERROR] [string \"error('at run time')\"]:1: at run time\n"},
        {"error({})", "[LUA ERROR] (error object is a table value)\n"},
        {"\27LJ garbage", "[LUA ERROR] "},
        {"require 'res.scripts.missing_module'", "[LUA ERROR] "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        testing::internal::CaptureStdout();
        EXPECT_EQ(stack()->executeString(c.code), 0);
        const std::string log = testing::internal::GetCapturedStdout();
        // Finds the first marker, compares the expected prefix there, then looks for any later
        // marker to prove the error was logged once.
        const size_t line = log.find("[LUA ERROR] ");
        ASSERT_NE(line, std::string::npos) << log;
        EXPECT_EQ(log.compare(line, strlen(c.logged), c.logged), 0) << log;
        EXPECT_EQ(log.find("[LUA ERROR]", line + 1), std::string::npos) << log;
        EXPECT_EQ(top(), 0);
    }
}

TEST_F(LuaStack, ErrorsTheTracebackFunctionSeesAreNotLoggedAgain)
{
    int failing = handlerFrom("function __G__TRACKBACK__(message) seen = message end;"
                              "function fail() error('boom') end",
                              "fail");
    testing::internal::CaptureStdout();
    EXPECT_EQ(stack()->executeFunctionByHandler(failing, 0), 0);
    // executeString also routes a run-time error through the traceback function, so nothing is
    // logged and seen holds 'again'.
    EXPECT_EQ(stack()->executeString("error('again')"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(global("seen").find("again"), std::string::npos) << global("seen");

    // A chunk that does not load never reaches the handler.
    testing::internal::CaptureStdout();
    EXPECT_EQ(stack()->executeString("not lua"), 0);
    // rfind at position 0 checks that the log starts with the marker.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("[LUA ERROR] ", 0), 0u);
    EXPECT_EQ(top(), 0);
}

// A script whose _G raises on names it does not hold (the usual strict mode) and that has
// no traceback handler: the host's own reads of globals, outside any protected call, raise
// nothing; a global function that the read can not find is logged and not called.
TEST_F(LuaStack, AStrictGlobalTableRaisesNothingInTheHostsOwnReads)
{
    // The handler is referenced before _G turns strict, since handlerFrom reads the global by
    // name.
    const int handler = handlerFrom("function answer() return 7 end", "answer");
    ASSERT_EQ(runLua(L(), "setmetatable(_G, {"
                          " __index = function(_, name) error('undeclared ' .. name, 2) end,"
                          " __newindex = function(_, name) error('undeclared ' .. name, 2) end})"),
              "");
    testing::internal::CaptureStdout();
    // These calls run outside any protected call and must raise nothing. The lookup of "missing"
    // is the one logged as "undeclared missing".
    EXPECT_EQ(stack()->executeFunctionByHandler(handler, 0), 7);
    EXPECT_EQ(stack()->executeGlobalFunction("answer"), 7);
    EXPECT_EQ(stack()->executeGlobalFunction("missing"), 0);
    EXPECT_EQ(stack()->executeString("return 5"), 5);
    engine()->addSearchPath("/opt/game/res");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[LUA ERROR] "), std::string::npos) << log;
    EXPECT_NE(log.find("undeclared missing"), std::string::npos) << log;
    EXPECT_EQ(top(), 0);
    // Removes the strict metatable so the fixture's later global reads are plain.
    ASSERT_EQ(runLua(L(), "setmetatable(_G, nil)"), "");
}

// A script that took the package table away leaves the host's loader and search path
// where they were; nothing raises outside a protected call.
TEST_F(LuaStack, WithoutAPackageTableThePathAndLoadersStayAsTheyAre)
{
    ASSERT_EQ(runLua(L(), "kept = package package = nil"), "");
    // With package gone, addSearchPath and addLuaLoader must do nothing and raise nothing.
    engine()->addSearchPath("/opt/game/res");
    engine()->addLuaLoader([](lua_State*) -> int { return 0; });
    // package comes back with loaders replaced by the number 5; the next addLuaLoader must leave
    // it as 5.
    ASSERT_EQ(runLua(L(), "package = kept package.loaders = 5"), "");
    engine()->addLuaLoader([](lua_State*) -> int { return 0; });
    ASSERT_EQ(runLua(L(), "loaders = package.loaders kept = nil"), "");
    EXPECT_EQ(global("loaders"), "5");
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStack, ExecuteGlobalFunctionCallsOnlyFunctions)
{
    ASSERT_EQ(runLua(L(), "function yes() return true end; notAFunction = 3"), "");
    // true becomes 1; a value that is not a function, or a name not found, gives 0.
    EXPECT_EQ(stack()->executeGlobalFunction("yes"), 1);
    EXPECT_EQ(stack()->executeGlobalFunction("notAFunction"), 0);
    EXPECT_EQ(stack()->executeGlobalFunction("missing"), 0);
    // A name is only ever a key of the globals, never code.
    EXPECT_EQ(stack()->executeGlobalFunction("yes()"), 0);
    EXPECT_EQ(top(), 0);
}

// f returns true, 2.5, 'x', the node and 4. The array receives them last first: index 0 holds 4 as
// a CCDouble, index 1 the same node pointer, then 'x', 2.5 and true.
TEST_F(LuaStack, ReturnArrayCollectsResultsLastFirst)
{
    CCNode* node = CCNode::create();
    int handler = handlerFrom("function f(a, b) return true, 2.5, 'x', a, b end", "f");
    CCArray* results = CCArray::create();
    stack()->pushCCObject(node, "CCNode");
    stack()->pushInt(4);
    // Two arguments are passed and five results are asked for; 1 reports success.
    ASSERT_EQ(stack()->executeFunctionReturnArray(handler, 2, 5, results), 1);
    ASSERT_EQ(results->count(), 5u);
    EXPECT_DOUBLE_EQ(dynamic_cast<lantern::CCDouble*>(results->objectAtIndex(0))->getValue(), 4.0);
    EXPECT_EQ(results->objectAtIndex(1), node);
    EXPECT_STREQ(dynamic_cast<lantern::CCString*>(results->objectAtIndex(2))->getCString(), "x");
    EXPECT_DOUBLE_EQ(dynamic_cast<lantern::CCDouble*>(results->objectAtIndex(3))->getValue(), 2.5);
    EXPECT_TRUE(dynamic_cast<lantern::CCBool*>(results->objectAtIndex(4))->getValue());
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStack, ReturnArrayDropsResultsThatAreNoObjects)
{
    // Of 1, nil, a table and a file handle only the number reaches the array, and the table is
    // logged as dropped.
    int handler = handlerFrom("function f(a) return 1, nil, {}, io.stdout end", "f");
    CCArray* results = CCArray::create();
    stack()->pushInt(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(stack()->executeFunctionReturnArray(handler, 1, 4, results), 1);
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(results->count(), 1u) << log;
    EXPECT_DOUBLE_EQ(dynamic_cast<lantern::CCDouble*>(results->objectAtIndex(0))->getValue(), 1.0);
    EXPECT_NE(log.find("dropped a table result"), std::string::npos) << log;
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStack, ReturnArrayWithoutArgumentsOrArrayCallsNothing)
{
    int handler = handlerFrom("called = false; function f() called = true; return 1 end", "f");
    CCArray* results = CCArray::create();
    // With zero arguments the call returns 1 but f does not run; with a null array it returns 0.
    // called stays false after both.
    EXPECT_EQ(stack()->executeFunctionReturnArray(handler, 0, 1, results), 1);
    stack()->pushInt(1);
    EXPECT_EQ(stack()->executeFunctionReturnArray(handler, 1, 1, nullptr), 0);
    EXPECT_EQ(global("called"), "false");
    EXPECT_EQ(results->count(), 0u);
    // The pushed 1 is left by the refused call, so the test clears it.
    lua_settop(L(), 0);
}

TEST_F(LuaStack, ReturnArrayLuaErrorGivesZero)
{
    int handler = handlerFrom("function f() error('no size') end", "f");
    CCArray* results = CCArray::create();
    stack()->pushInt(1);
    // A Lua error gives 0, leaves the array empty and pops everything.
    EXPECT_EQ(stack()->executeFunctionReturnArray(handler, 1, 2, results), 0);
    EXPECT_EQ(results->count(), 0u);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStack, ReallocatedHandlerIsANewIdForTheSameFunction)
{
    int handler = handlerFrom("calls = 0; function f() calls = calls + 1 end", "f");
    // The copy is a larger id for the same function. It keeps working after the original is
    // removed, and reallocating a removed id gives -1.
    int copy = engine()->reallocateScriptHandler(handler);
    EXPECT_GT(copy, handler);
    EXPECT_EQ(top(), 0);
    engine()->removeScriptHandler(handler);
    stack()->executeFunctionByHandler(copy, 0);
    EXPECT_EQ(global("calls"), "1");
    EXPECT_EQ(engine()->reallocateScriptHandler(handler), -1);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStack, PrintWritesToTheDebugLogOnlyWhenItIsOn)
{
    // Values of every kind, then an empty print, which writes just a newline.
    const char* const kPrints = "print('text', nil, true, 3, {}, print, coroutine.create(print), io.stdout); print()";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runLua(L(), kPrints), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // With the debug log off, print writes nowhere.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    lantern::CCSetDebugLogEnabled(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runLua(L(), kPrints), "");
    const std::string err = testing::internal::GetCapturedStderr();
    // Turned off again before the checks, so a failing check does not leave it on for later cases.
    lantern::CCSetDebugLogEnabled(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string separator = "\t";
    // Everything before the first "function" is fixed text: each value is shown as tostring gives
    // it, followed by a tab.
    EXPECT_EQ(err.substr(0, err.find("function")),
              "text" + separator + "nil" + separator + "true" + separator + "3" + separator + "table" + separator);
    // Functions, threads and userdata appear only as type names, and the empty print adds a second
    // newline.
    EXPECT_NE(err.find("function\tthread\tuserdata\n\n"), std::string::npos) << err;
}

TEST_F(LuaStack, SearchPathIsAppendedToPackagePath)
{
    ASSERT_EQ(runLua(L(), "before = package.path"), "");
    engine()->addSearchPath("/opt/game/res");
    ASSERT_EQ(runLua(L(), "after = package.path"), "");
    // The path is appended as ";/opt/game/res/?.lua".
    EXPECT_EQ(global("after"), global("before") + ";/opt/game/res/?.lua");
}

TEST_F(LuaStack, LoaderIsInsertedSecond)
{
    // Records the count and the first three loaders before anything is added.
    ASSERT_EQ(runLua(L(), "count = #package.loaders; preload = package.loaders[1]; ours = package.loaders[2];"
                          "pathSearcher = package.loaders[3]"),
              "");
    engine()->addLuaLoader([](lua_State*) -> int { return 0; });
    // A null loader adds nothing: two calls grow the list by exactly one.
    engine()->addLuaLoader(nullptr);
    ASSERT_EQ(runLua(L(), "order = table.concat({tostring(#package.loaders == count + 1),"
                          " tostring(package.loaders[1] == preload), tostring(package.loaders[3] == ours),"
                          " tostring(package.loaders[4] == pathSearcher)}, ',')"),
              "");
    // One more loader; the preload searcher first, ours third, the path searcher fourth.
    EXPECT_EQ(global("order"), "true,true,true,true");
}

// Runs as a C function called from Lua, so handleAssert runs during a Lua call and raises a Lua
// error carrying the message.
int assertFromLua(lua_State*)
{
    lantern::CCLuaEngine::defaultEngine()->getScriptStack()->handleAssert("tag out of range");
    return 0;
}

int assertWithoutMessage(lua_State*)
{
    // With no message, the error text reads "unknown".
    lantern::CCLuaEngine::defaultEngine()->getScriptStack()->handleAssert(nullptr);
    return 0;
}

TEST_F(LuaStack, AssertionUnderALuaCallBecomesALuaError)
{
    // Outside any Lua call, handleAssert returns false.
    EXPECT_FALSE(engine()->handleAssert("outside"));

    lua_register(L(), "assertFromLua", assertFromLua);
    lua_register(L(), "assertWithoutMessage", assertWithoutMessage);
    // Each pcall catches the error handleAssert raised, so ok is false and message holds the text.
    int handler = handlerFrom("function f() ok, message = pcall(assertFromLua);"
                              " ok2, message2 = pcall(assertWithoutMessage) end",
                              "f");
    stack()->executeFunctionByHandler(handler, 0);
    EXPECT_EQ(global("ok"), "false");
    EXPECT_NE(global("message").find("ASSERT FAILED ON LUA EXECUTE: tag out of range"), std::string::npos);
    EXPECT_NE(global("message2").find("ASSERT FAILED ON LUA EXECUTE: unknown"), std::string::npos);
}

TEST_F(LuaStack, LuaValuesArePushedAsTables)
{
    CCNode* node = CCNode::create();
    // The array becomes a 1-based table and the dict keys become string fields. The node is pushed
    // as a CCNode, so Lua can call getTag on it.
    lantern::CCLuaValueArray list;
    list.push_back(lantern::CCLuaValue::intValue(1));
    list.push_back(lantern::CCLuaValue::stringValue("two"));
    lantern::CCLuaValueDict dict;
    dict["list"] = lantern::CCLuaValue::arrayValue(list);
    dict["flag"] = lantern::CCLuaValue::booleanValue(true);
    dict["half"] = lantern::CCLuaValue::floatValue(0.5f);
    dict["node"] = lantern::CCLuaValue::ccobjectValue(node, "CCNode");

    int handler = handlerFrom("function f(t) got = table.concat({t.list[1], t.list[2], tostring(t.flag), t.half,"
                              " tostring(t.node:getTag())}, ',') end",
                              "f");
    node->setTag(3);
    stack()->pushCCLuaValue(lantern::CCLuaValue::dictValue(dict));
    stack()->executeFunctionByHandler(handler, 1);
    EXPECT_EQ(global("got"), "1,two,true,0.5,3");
}

}

// The stress run the suite can be given: a table only a weak table still holds is gone at
// the next call a script makes.
TEST_F(LuaStack, AskedToANewStackCollectsAtEveryCall)
{
    // The variable is set only for this scope; a stack created while it is set collects at every
    // call.
    lantern_test::ScopedEnvironment asked(lantern::CCLuaStack::kCollectEachCallVariable, "1");
    lantern::CCLuaStack* stressed = lantern::CCLuaStack::create();
    lua_State* S = stressed->getLuaState();
    // weak[1] is held by nothing but the weak table, so the collection at call() removes it.
    ASSERT_EQ(runLua(S, "weak = setmetatable({}, {__mode = 'v'})\n"
                        "weak[1] = {}\n"
                        "local function call() end\n"
                        "call()\n"
                        "kept = weak[1] ~= nil"),
              "");
    EXPECT_EQ(lantern_test::luaGlobal(S, "kept"), "false");
}
