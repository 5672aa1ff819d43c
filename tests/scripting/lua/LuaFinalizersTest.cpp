// A script's own finalizers run where a handler could, in protected mode: never inside the
// collector at some allocation of the engine's, where this LuaJIT would pass their errors on
// and end the client. The proxy a script gives a finalizer behaves as Lua's own otherwise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaEngineFixture.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"

using lantern_test::runLua;

namespace {

class LuaFinalizers : public lantern_test::LuaEngineTest
{
protected:
    // Makes count proxies whose finalizer counts itself in the global ran, then runs body.
    void makeProxies(int count, const std::string& body)
    {
        ASSERT_EQ(runLua(L(), "ran = 0 for i = 1, " + std::to_string(count) +
                                  " do local p = newproxy(true) getmetatable(p).__gc = function(self)"
                                  " ran = ran + 1 " + body + " end end"),
                  "");
    }
    int ran()
    {
        lua_getglobal(L(), "ran");
        const int count = static_cast<int>(lua_tointeger(L(), -1));
        lua_pop(L(), 1);
        return count;
    }
};

}  // namespace

// Finalizers that raise, with any error value, or do what a finalizer can not: the engine's
// own calls into Lua go on (here a full collection outside any protected call, and engine
// objects going away, which the host hears of inside the collector's steps), and each
// finalizer runs once, at the next call into Lua.
TEST_F(LuaFinalizers, AFinalizerThatFailsEndsNothing)
{
    const char* const bodies[] = {
        "error('boom')",
        "error({})",
        "error(setmetatable({}, {__tostring = function() error('again') end}))",
        "coroutine.yield()",
        "local t = nil t.x = 1",
        "getmetatable(self).__gc = 5 error('once more')",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        makeProxies(20, body);
        lua_gc(L(), LUA_GCCOLLECT, 0);
        for (int i = 0; i < 50; ++i) {
            lantern::CCNode* node = new lantern::CCNode();
            lantern_test::setGlobalObject(stack(), "node", node, "CCNode");
            node->release();
        }
        EXPECT_EQ(ran(), 0);  // none inside the collector
        EXPECT_EQ(stack()->executeString("x = 1"), 0);
        EXPECT_EQ(ran(), 20);
        lua_gc(L(), LUA_GCCOLLECT, 0);
        EXPECT_EQ(stack()->executeString("x = 2"), 0);
        EXPECT_EQ(ran(), 20);
    }
}

// A script's collectgarbage runs what it collected before it returns, as Lua's would.
TEST_F(LuaFinalizers, AScriptsCollectionRunsItsFinalizersBeforeItReturns)
{
    makeProxies(3, "");
    ASSERT_EQ(runLua(L(), "collectgarbage() after = ran"), "");
    EXPECT_EQ(global("after"), "3");
    ASSERT_EQ(runLua(L(), "local p = newproxy(true) local m = getmetatable(p)\n"
                          "m.__gc = function(q) kept = q end p = nil collectgarbage()\n"
                          "same = rawequal(getmetatable(kept), m)"),
              "");
    EXPECT_EQ(global("same"), "true");
}

// The metatable getmetatable gives for a proxy is the script's: what it puts there works as on
// Lua's own proxies, and a missing entry fails as there.
TEST_F(LuaFinalizers, AProxysMetatableWorksAsLuas)
{
    ASSERT_EQ(runLua(L(), "p = newproxy(true) m = getmetatable(p)\n"
                          "m.__index = {a = 1} m.__len = function() return 7 end\n"
                          "m.__call = function(self, x) return x * 2 end\n"
                          "m.__add = function(a, b) return 'add' end m.__concat = function(a, b) return 'cat' end\n"
                          "m.__eq = function() return true end m.__lt = function() return true end\n"
                          "m.__unm = function() return 'neg' end\n"
                          "q = newproxy(p) r = newproxy(true) plain = newproxy(false)\n"
                          "stored = {} getmetatable(r).__newindex = stored getmetatable(r).__index = function(_, k)"
                          " return k .. '!' end\n"
                          "getmetatable(r).__tostring = function() return 'r' end"),
              "");
    const struct
    {
        const char* expression;
        const char* result;
    } cases[] = {
        {"rawequal(getmetatable(q), m)", "true"},
        {"p.a", "1"},
        {"#p", "7"},
        {"p(21)", "42"},
        {"p + 1", "add"},
        {"1 + p", "add"},
        {"p .. 'x'", "cat"},
        {"-p", "neg"},
        {"p == q", "true"},
        {"p == r", "false"},
        {"p < q", "true"},
        {"r.key", "key!"},
        {"(function() r.k = 3 return stored.k end)()", "3"},
        {"tostring(r)", "r"},
        {"tostring(p):match('^userdata: 0x') ~= nil", "true"},
        {"getmetatable(plain)", "nil"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(runLua(L(), std::string("result = tostring(") + c.expression + ")"), "") << c.expression;
        EXPECT_EQ(global("result"), c.result) << c.expression;
    }
    const char* const failures[] = {"return p.b.c", "return r + 1", "return p < r", "return #r", "return q.x()"};
    for (const char* code : failures)
        EXPECT_NE(runLua(L(), code), "") << code;
}

// No class table takes a __gc: a script's assignment and its rawset are refused, while any
// other table takes the field as before.
TEST_F(LuaFinalizers, ClassTablesTakeNoFinalizer)
{
    const char* const refused[] = {
        "CCNode.__gc = function() error('x') end",
        "rawset(CCNode, '__gc', 5)",
        "rawset(CCObject, '__gc', print)",
    };
    for (const char* code : refused) {
        const std::string error = runLua(L(), code);
        EXPECT_NE(error.find("a class table takes no __gc"), std::string::npos) << code << ": " << error;
    }
    ASSERT_EQ(runLua(L(), "t = rawset({}, '__gc', 1) instance = setmetatable({}, CCNode) instance.__gc = 2\n"
                          "none = rawget(CCNode, '__gc') == nil and rawget(CCObject, '__gc') == nil"),
              "");
    EXPECT_EQ(global("none"), "true");
}

namespace {

std::vector<std::string> s_notes;

int note(lua_State* L)
{
    s_notes.push_back(lua_tostring(L, 1) ? lua_tostring(L, 1) : "?");
    return 0;
}

}  // namespace

// The state closes: the finalizers queued and those of every proxy still there run, each in
// protected mode, and every engine object they kept reads as a null self, the live ones too.
TEST_F(LuaFinalizers, FinalizersRunAtTheCloseOnNullSelves)
{
    s_notes.clear();
    lua_register(L(), "note", note);
    lantern::CCNode* node = new lantern::CCNode();
    lantern_test::setGlobalObject(stack(), "node", node, "CCNode");
    ASSERT_EQ(runLua(L(), "local n = node node = nil\n"
                          "local function finalizer(self) note(tostring(tolua.isnull(n))) error('at the close') end\n"
                          "kept = newproxy(true) getmetatable(kept).__gc = finalizer\n"
                          "do local p = newproxy(true) getmetatable(p).__gc = finalizer end"),
              "");
    lua_gc(L(), LUA_GCCOLLECT, 0);  // the second one waits in the queue
    lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
    lantern::CCPoolManager::sharedPoolManager()->pop();  // the stack the engine made waits there
    EXPECT_EQ(s_notes, (std::vector<std::string>{"false", "true"}));
    EXPECT_EQ(node->retainCount(), 1u);
    node->release();
}

// lua_close turns the compiler off and then runs the finalizers, entering the traces it kept:
// this LuaJIT could go round a trace's exits there for ever. The close runs the scripts' last
// code interpreted, with no trace left, a loop the compiler had made a trace of included.
TEST_F(LuaFinalizers, TheCloseRunsTheScriptsLastCodeWithNoTraceLeft)
{
    s_notes.clear();
    lua_register(L(), "note", note);
    ASSERT_EQ(runLua(L(), "local util = require('jit.util')\n"
                          "local t = {a = 1, b = 2, c = 3}\n"
                          "local function walk() local n = 0 for _, v in pairs(t) do n = n + v end return n end\n"
                          "for i = 1, 1000 do walk() end\n"
                          "traced = util.traceinfo(1) ~= nil\n"
                          "kept = newproxy(true) getmetatable(kept).__gc = function()\n"
                          "  note(tostring(jit.status()) .. ' ' .. tostring(util.traceinfo(1) ~= nil) .. ' ' .. walk())\n"
                          "end"),
              "");
    ASSERT_EQ(global("traced"), "true");
    lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
    lantern::CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(s_notes, (std::vector<std::string>{"false false 6"}));
}

namespace {

int s_runs = 0;

int countRun(lua_State*)
{
    ++s_runs;
    return 0;
}

// Defines make(): a proxy whose finalizer counts its run and then does body (which may call
// make again); a chain stops by itself after 1,000 runs. countRun counts in C.
std::string chainMaker(const std::string& body)
{
    return "function make()\n"
           "  local p = newproxy(true)\n"
           "  getmetatable(p).__gc = function() countRun() if runs < 1000 then runs = runs + 1 " + body + " end end\n"
           "  return p\n"
           "end\n"
           "runs = 0\n";
}

}  // namespace

// A finalizer that makes its successor and collects would run for ever, each run finalizing the
// next: finalizers made by the finalizers of one call run at most 200 times in it, the rest of
// the chain is left out, and the script goes on. A chain that ends sooner runs to its end, and
// one whose links each wait for a collection of their own (a finalizer that only makes the
// next) goes on as long as the script collects.
TEST_F(LuaFinalizers, AChainOfFinalizersEachMakingTheNextEnds)
{
    struct Case
    {
        const char* body;   // what each finalizer does after it counts
        const char* drive;  // the script's own code after its first proxy
        int runs;           // the runs, the first proxy's included
    };
    const Case cases[] = {
        {"make() collectgarbage()", "collectgarbage()", 201},
        {"make() make() collectgarbage()", "collectgarbage()", 201},
        {"if runs < 50 then make() collectgarbage() end", "collectgarbage()", 50},
        {"make()", "for i = 1, 300 do collectgarbage() end", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        restartEngine();
        lua_register(L(), "countRun", countRun);
        ASSERT_EQ(runLua(L(), chainMaker(c.body)), "");
        s_runs = 0;
        ASSERT_EQ(runLua(L(), std::string("make() ") + c.drive), "");
        EXPECT_EQ(s_runs, c.runs);
        // nothing of the chain is left to run, and the script goes on
        EXPECT_EQ(stack()->executeString("x = 1"), 0);
        EXPECT_EQ(global("x"), "1");
        EXPECT_EQ(s_runs, c.runs);
    }
}

// The same chains at the close, where the finalizers run as the state goes.
TEST_F(LuaFinalizers, AChainOfFinalizersEachMakingTheNextEndsAtTheClose)
{
    struct Case
    {
        const char* body;
        int runs;
    };
    const Case cases[] = {
        {"make() collectgarbage()", 201},
        {"make() make() collectgarbage()", 201},
        {"if runs < 50 then make() collectgarbage() end", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        restartEngine();
        lua_register(L(), "countRun", countRun);
        ASSERT_EQ(runLua(L(), chainMaker(c.body) + "kept = make()"), "");
        s_runs = 0;
        restartEngine();
        EXPECT_EQ(s_runs, c.runs);
    }
}
