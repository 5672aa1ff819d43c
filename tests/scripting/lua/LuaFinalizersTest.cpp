// A script's own finalizers run where a handler could, in protected mode: never inside the
// collector at some allocation of the engine's, where this LuaJIT would pass their errors on
// and end the client. The proxy a script gives a finalizer behaves as Lua's own otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LuaEngineFixture.h"
#include "support/LogLines.h"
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
// finalizer runs once, at the next call into Lua (or at the script's next newproxy, where a
// collection at every call finalizes the proxy made before).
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
        const int ranWhileMade = ran();
        lua_gc(L(), LUA_GCCOLLECT, 0);
        for (int i = 0; i < 50; ++i) {
            lantern::CCNode* node = new lantern::CCNode();
            lantern_test::setGlobalObject(stack(), "node", node, "CCNode");
            node->release();
        }
        EXPECT_EQ(ran(), ranWhileMade);  // none inside the collector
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
int s_temporaries = 0;

int countRun(lua_State*)
{
    ++s_runs;
    return 0;
}

int countTemporary(lua_State*)
{
    ++s_temporaries;
    return 0;
}

// Gives the state countRun and countTemporary, both counts at zero.
void startCounting(lua_State* L)
{
    lua_register(L, "countRun", countRun);
    lua_register(L, "countTemporary", countTemporary);
    s_runs = 0;
    s_temporaries = 0;
}

const char* const kStackOverflow = "[LUA ERROR] a finalizer failed: stack overflow";
const char* const kTooMany = "[LUA ERROR] a finalizer failed: too many finalizers";

// The log's lines that hold the part (the capture ends here, so that what a case expects after
// is seen).
int linesWith(lantern_test::LogLines& log, const char* part)
{
    int count = 0;
    for (const std::string& line : log.lines())
        count += line.find(part) != std::string::npos;
    return count;
}

// The collector at every call (the Release build's second pass) makes each Lua call a full
// collection, milliseconds with thousands of proxies alive: the cases of thousands of objects
// run there with a tenth of them, and those that meet a bound of 10,000 not at all.
bool collectsAtEveryCall()
{
    const char* asked = getenv(lantern::CCLuaStack::kCollectEachCallVariable);
    return asked && *asked;
}

int objectsFor(int count)
{
    return collectsAtEveryCall() ? count / 10 : count;
}

// For the cases that keep all their objects alive while making them: each call there collects
// them all again.
int liveObjectsFor(int count)
{
    return collectsAtEveryCall() ? count / 500 : count;
}

// Defines make(): a proxy whose finalizer counts its run and then does body (which may call
// make again); a chain stops by itself after 1,000 runs. countRun counts in C.
std::string chainMaker(const std::string& body)
{
    return "function make()\n"
           "  local p = newproxy(true)\n"
           "  getmetatable(p).__gc = function(self) countRun() if runs < 1000 then runs = runs + 1 " + body +
           " end end\n"
           "  return p\n"
           "end\n"
           "runs = 0\n";
}

// Defines temporary(): a proxy whose finalizer counts itself in C (countTemporary).
const char* const kTemporaryMaker =
    "local function counted() countTemporary() end\n"
    "function temporary() local t = newproxy(true) getmetatable(t).__gc = counted end\n";

}  // namespace

// A finalizer that makes its successor and collects would run for ever, each run finalizing the
// next: a chain of finalizers each made by the one before runs 200 deep in one call, the rest
// of it is left out with one line, and the script goes on, also when each link shares its
// maker's metatable. A chain that ends sooner runs to its end; finalizers that each make two
// run a chain's worth of them and one more for the first, and the rest at the calls after;
// and a chain whose links each wait for a collection of their own (a finalizer that only
// makes the next) goes on as long as the script collects.
TEST_F(LuaFinalizers, AChainOfFinalizersEachMakingTheNextEndsAtItsDepth)
{
    struct Case
    {
        const char* body;   // what each finalizer does after it counts
        const char* drive;  // the script's own code after its first proxy
        int runs;           // the runs in it, the first proxy's included
        int runsInAll;      // the runs once the calls after it ran what waits
        int overflows;      // "stack overflow" lines
    };
    const Case cases[] = {
        {"make() collectgarbage()", "collectgarbage()", 201, 201, 1},
        {"do local q = newproxy(self) end collectgarbage()", "collectgarbage()", 201, 201, 1},
        {"if runs < 50 then make() collectgarbage() end", "collectgarbage()", 50, 50, 0},
        {"if runs < 150 then make() make() collectgarbage() end", "collectgarbage()", 202, 299, 0},
        {"make()", "for i = 1, 300 do collectgarbage() end runs = 1000 collectgarbage()", 301, 301, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        restartEngine();
        lua_register(L(), "countRun", countRun);
        ASSERT_EQ(runLua(L(), chainMaker(c.body)), "");
        s_runs = 0;
        lantern_test::LogLines log;
        const std::string error = runLua(L(), std::string("make() ") + c.drive);
        const int runs = s_runs;
        // the script goes on, and what waits runs at the calls after
        int failedCalls = 0;
        for (int call = 0; call < 20; ++call)
            failedCalls += stack()->executeString("x = 1") != 0;
        EXPECT_EQ(linesWith(log, kStackOverflow), c.overflows);
        EXPECT_EQ(linesWith(log, kTooMany), 0);
        EXPECT_EQ(error, "");
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(failedCalls, 0);
        EXPECT_EQ(global("x"), "1");
        EXPECT_EQ(s_runs, c.runsInAll);
    }
}

// The same chains at the close, where the finalizers run as the state goes and no later call
// comes: a chain ends at its depth, and finalizers each making more run to their end, or to
// their first one's 10,000 descendants.
TEST_F(LuaFinalizers, AChainOfFinalizersEachMakingTheNextEndsAtTheClose)
{
    struct Case
    {
        const char* body;
        int runs;
    };
    const Case cases[] = {
        {"make() collectgarbage()", 201},
        {"if runs < 50 then make() collectgarbage() end", 50},
        {"make() make() collectgarbage()", 2001},
        {"for i = 1, 20 do make() end collectgarbage()", 10001},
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

// Many finalizers that each make a temporary with a finalizer of its own, and collect or not:
// every temporary's finalizer runs, in the call or once a collection after it finds the
// temporary, and at the close at the latest.
TEST_F(LuaFinalizers, EveryTemporaryAFinalizerMakesIsFinalized)
{
    struct Case
    {
        int objects;
        const char* body;  // what each object's finalizer does
    };
    const Case cases[] = {
        {10000, "temporary()"},
        {1000, "temporary() collectgarbage()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const int count = objectsFor(c.objects);
        const std::string objects =
            std::string(kTemporaryMaker) + "local function finalizer() countRun() " + c.body + " end\n" +
            "kept = {} for i = 1, " + std::to_string(count) +
            " do local p = newproxy(true) getmetatable(p).__gc = finalizer kept[i] = p end\n";
        for (bool atTheClose : {false, true}) {
            SCOPED_TRACE(atTheClose ? "at the close" : "in calls");
            restartEngine();
            lua_register(L(), "countRun", countRun);
            lua_register(L(), "countTemporary", countTemporary);
            lantern_test::LogLines log;
            std::string error = runLua(L(), objects);
            s_runs = 0;
            s_temporaries = 0;
            int inTheCall = count;
            if (atTheClose) {
                restartEngine();
            } else {
                error += runLua(L(), "kept = nil collectgarbage()");
                inTheCall = s_runs;
                error += runLua(L(), "collectgarbage()");
            }
            EXPECT_EQ(linesWith(log, "[LUA ERROR]"), 0);
            EXPECT_EQ(error, "");
            EXPECT_EQ(inTheCall, count);
            EXPECT_EQ(s_runs, count);
            EXPECT_EQ(s_temporaries, count);
        }
    }
}

// A handle whose finalizer releases the node it retained, made by the finalizers of many
// objects: each node's retain count comes back.
TEST_F(LuaFinalizers, HandlesMadeByFinalizersReleaseWhatTheyRetained)
{
    const int kNodes = 100;
    struct Case
    {
        int objects;
        const char* body;
    };
    const Case cases[] = {
        {2000, "handle(nodes[i % #nodes + 1])"},
        {500, "handle(nodes[i % #nodes + 1]) collectgarbage()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        restartEngine();
        std::vector<lantern::CCNode*> nodes;
        lua_newtable(L());
        for (int i = 0; i < kNodes; ++i) {
            nodes.push_back(new lantern::CCNode());
            stack()->pushCCObject(nodes.back(), "CCNode");
            lua_rawseti(L(), -2, i + 1);
        }
        lua_setglobal(L(), "nodes");
        ASSERT_EQ(runLua(L(), std::string("function handle(node)\n"
                                          "  node:retain()\n"
                                          "  local h = newproxy(true)\n"
                                          "  getmetatable(h).__gc = function() node:release() end\n"
                                          "end\n"
                                          "for i = 1, ") +
                                  std::to_string(objectsFor(c.objects)) +
                                  " do local p = newproxy(true) getmetatable(p).__gc = function() " + c.body +
                                  " end end\n"
                                  "collectgarbage() collectgarbage()"),
                  "");
        for (lantern::CCNode* node : nodes) {
            EXPECT_EQ(node->retainCount(), 1u);
            node->release();
        }
    }
}

// Finalizers that make many temporaries and collect: a chain's worth of the temporaries'
// finalizers, and one more for each of the finalizers, runs in the call, and the rest at the
// next call, or the close, however many wait. One finalizer's descendants run 10,000 times at
// most: past them the rest are left out, with one line.
TEST_F(LuaFinalizers, ManyTemporariesOfFinalizersRunOverTheCallsAfter)
{
    struct Case
    {
        int objects;      // finalizers that make temporaries
        int temporaries;  // each makes
        bool atTheClose;
        int inTheCall;    // temporaries run in the call that collected
        int inAll;        // temporaries run by the calls after, or the close
        int tooMany;      // lines saying some are left out
    };
    const Case cases[] = {
        {1, 1000, false, 201, 1000, 0},
        {1, 1000, true, 201, 1000, 0},
        // past here: the bounds of 10,000
        {1, 10000, false, 201, 10000, 0},
        {1, 10001, false, 201, 10000, 1},
        {100, 103, false, 300, 10300, 0},
        {100, 104, false, 300, 10400, 0},
        {400, 100, false, 600, 40000, 0},
        {400, 100, true, 600, 40000, 0},
    };
    for (const Case& c : cases) {
        if (collectsAtEveryCall() && c.objects * c.temporaries > 1000)
            continue;
        SCOPED_TRACE(std::to_string(c.objects) + " x " + std::to_string(c.temporaries) +
                     (c.atTheClose ? " at the close" : ""));
        restartEngine();
        lua_register(L(), "countTemporary", countTemporary);
        lantern_test::LogLines log;
        s_temporaries = 0;
        const std::string error =
            runLua(L(), std::string(kTemporaryMaker) + "local function finalizer() for i = 1, " +
                            std::to_string(c.temporaries) + " do temporary() end collectgarbage() end\n" +
                            "for i = 1, " + std::to_string(c.objects) +
                            " do local p = newproxy(true) getmetatable(p).__gc = finalizer end\n"
                            "collectgarbage()");
        const int inTheCall = s_temporaries;
        int failedCalls = 0;
        if (c.atTheClose) {
            restartEngine();
        } else {
            for (int call = 0; call < 60; ++call)
                failedCalls += stack()->executeString("x = 1") != 0;
        }
        EXPECT_EQ(linesWith(log, kTooMany), c.tooMany);
        EXPECT_EQ(error, "");
        EXPECT_EQ(inTheCall, c.inTheCall);
        EXPECT_EQ(failedCalls, 0);
        EXPECT_EQ(s_temporaries, c.inAll);
    }
}

// Finalizers that each make a hundred successors and collect, for ever: the first call ends
// having run a chain's worth of them, the next one runs those that waited, and the first
// finalizer's descendants end there, after 10,000 runs, with one line in each call that left
// some out; the close has none left to run.
TEST_F(LuaFinalizers, FinalizersThatEachMakeManyAndCollectEnd)
{
    if (collectsAtEveryCall())
        GTEST_SKIP() << "10,000 proxies alive at every call's collection";
    lua_register(L(), "countRun", countRun);
    lantern_test::LogLines log;
    s_runs = 0;
    std::string error = runLua(L(), "function make()\n"
                                    "  local p = newproxy(true)\n"
                                    "  getmetatable(p).__gc = function()\n"
                                    "    countRun()\n"
                                    "    if stop then return end\n"
                                    "    for i = 1, 100 do make() end\n"
                                    "    collectgarbage()\n"
                                    "  end\n"
                                    "end\n"
                                    "make() collectgarbage()");
    const int inTheCall = s_runs;
    const int failedCalls = stack()->executeString("x = 1") != 0;
    const int inTheNextCall = s_runs;
    // those that wait make no more from here on
    error += runLua(L(), "stop = true");
    restartEngine();
    EXPECT_EQ(linesWith(log, kTooMany), 2);
    EXPECT_EQ(error, "");
    EXPECT_EQ(inTheCall, 202);
    EXPECT_EQ(inTheNextCall, 10001);
    EXPECT_EQ(failedCalls, 0);
    EXPECT_EQ(s_runs, 10001);
}

namespace {

// A class helper in the usual Lua 5.1 style: each instance carries a proxy whose finalizer
// calls the class's finalize with the instance.
const char* const kClassHelper =
    "function class(finalize)\n"
    "  local c = {} c.__index = c\n"
    "  function c.new(...)\n"
    "    local self = setmetatable({}, c)\n"
    "    local p = newproxy(true)\n"
    "    getmetatable(p).__gc = function() finalize(self) end\n"
    "    self.gcProxy = p\n"
    "    if c.init then c.init(self, ...) end\n"
    "    return self\n"
    "  end\n"
    "  return c\n"
    "end\n";

// A game's steady load: a scheduled function (entry) makes perFrame short-lived class instances
// a frame, counted in made; each instance's finalizer counts its run, makes the temporaries,
// each counting itself, and then does after.
std::string steadyLoad(int perFrame, int temporaries, const std::string& after = "")
{
    return std::string(kClassHelper) +
           "Vec = class(function() countTemporary() end)\n"
           "Item = class(function() countRun() for i = 1, " + std::to_string(temporaries) +
           " do local v = Vec.new() end " + after + " end)\n"
           "made = 0\n"
           "entry = CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
           "  for i = 1, " + std::to_string(perFrame) + " do local item = Item.new() end\n"
           "  made = made + " + std::to_string(perFrame) + "\n"
           "end, 0, false)";
}

}  // namespace

// A scene change drops thousands of handles whose finalizers each make a few small class
// instances (no chain deeper than one) and release the node they retained: every instance's
// finalizer runs, over the calls after at the latest, and at the close none is missing.
TEST_F(LuaFinalizers, EveryInstanceTheFinalizersOfManyHandlesMakeIsFinalized)
{
    if (collectsAtEveryCall())
        GTEST_SKIP() << "tens of thousands of proxies alive at every call's collection";
    struct Case
    {
        int handles;
        int instances;  // each handle's finalizer makes
    };
    const Case cases[] = {
        {10000, 3},
        {50000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.handles) + " x " + std::to_string(c.instances));
        restartEngine();
        lua_register(L(), "countTemporary", countTemporary);
        lantern::CCNode* node = new lantern::CCNode();
        lantern_test::setGlobalObject(stack(), "node", node, "CCNode");
        lantern_test::LogLines log;
        s_temporaries = 0;
        std::string error =
            runLua(L(), std::string(kClassHelper) +
                            "Vec = class(function() countTemporary() end)\n"
                            "function Vec.init(self, x, y) self.x, self.y = x, y end\n"
                            "Handle = class(function(self)\n"
                            "  for i = 1, " + std::to_string(c.instances) + " do local v = Vec.new(i, i) end\n"
                            "  self.node:release()\n"
                            "end)\n"
                            "function Handle.init(self, n) self.node = n n:retain() end\n"
                            "handles = {} for i = 1, " + std::to_string(c.handles) +
                            " do handles[i] = Handle.new(node) end\n");
        error += runLua(L(), "handles = nil collectgarbage()");
        int failedCalls = 0;
        for (int call = 0; call < 60; ++call)
            failedCalls += stack()->executeString("collectgarbage()") != 0;
        const int inTheCalls = s_temporaries;
        restartEngine();
        EXPECT_EQ(linesWith(log, "[LUA ERROR]"), 0);
        EXPECT_EQ(error, "");
        EXPECT_EQ(failedCalls, 0);
        EXPECT_EQ(node->retainCount(), 1u);
        EXPECT_EQ(inTheCalls, c.handles * c.instances);
        EXPECT_EQ(s_temporaries, c.handles * c.instances);
        node->release();
    }
}

// A sentinel that arms its successor in its finalizer and then reports (the Lua 5.1 idiom for
// a call at each collection) reports at every collection, however often the collector runs,
// also when its report builds a few MiB, so that the collector steps between finalizers: each
// successor is finalized by a later collection and runs at a later call, never nested in its
// maker's run one generation deeper, so it reports a few times a call and no chain is cut off.
TEST_F(LuaFinalizers, ASentinelThatArmsItsSuccessorReportsAtEveryCollection)
{
    struct Case
    {
        const char* report;  // beside the count
        int collections;
    };
    const Case cases[] = {
        {"", 300},
        {"local t = {} for i = 1, 2 ^ 20 do t[i] = i end", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        restartEngine();
        lantern_test::LogLines log;
        ASSERT_EQ(runLua(L(), std::string("reports = 0\n"
                                          "local function report() reports = reports + 1 ") +
                                  c.report + " end\n"
                                  "local function arm()\n"
                                  "  local p = newproxy(true)\n"
                                  "  getmetatable(p).__gc = function() arm() report() end\n"
                                  "end\n"
                                  "arm()"),
                  "");
        int failedCalls = 0;
        int mostInACall = 0;
        for (int call = 0; call < c.collections; ++call) {
            const int before = std::stoi(global("reports"));
            failedCalls += stack()->executeString("collectgarbage()") != 0;
            mostInACall = std::max(mostInACall, std::stoi(global("reports")) - before);
        }
        EXPECT_EQ(linesWith(log, "[LUA ERROR]"), 0);
        EXPECT_EQ(failedCalls, 0);
        EXPECT_LE(mostInACall, 4);
        EXPECT_GE(std::stoi(global("reports")), c.collections);
    }
}

// A scene change drops tens of thousands of handles that each retained the same node, their
// finalizer in a proxy of their own or in one metatable all their proxies share (newproxy(p)):
// the call that collects them releases every one.
TEST_F(LuaFinalizers, HandlesDroppedAtASceneChangeReleaseTheirNodesInTheCall)
{
    const char* const newHandle[] = {
        "function newHandle(n)\n"
        "  n:retain()\n"
        "  local p = newproxy(true)\n"
        "  getmetatable(p).__gc = function() n:release() end\n"
        "  return {node = n, gcProxy = p}\n"
        "end\n",
        // the value beside a proxy holds no way back to it: weak keys are no ephemerons here
        "local class = newproxy(true)\n"
        "local nodeOf = setmetatable({}, {__mode = 'k'})\n"
        "getmetatable(class).__gc = function(p) local n = nodeOf[p] if n then n:release() end end\n"
        "function newHandle(n)\n"
        "  n:retain()\n"
        "  local p = newproxy(class)\n"
        "  nodeOf[p] = n\n"
        "  return {node = n, gcProxy = p}\n"
        "end\n",
    };
    const int count = liveObjectsFor(50000);
    for (const char* maker : newHandle) {
        SCOPED_TRACE(maker);
        restartEngine();
        lantern::CCNode* node = new lantern::CCNode();
        lantern_test::setGlobalObject(stack(), "node", node, "CCNode");
        lantern_test::LogLines log;
        ASSERT_EQ(runLua(L(), std::string(maker) + "handles = {} for i = 1, " + std::to_string(count) +
                                  " do handles[i] = newHandle(node) end"),
                  "");
        EXPECT_EQ(node->retainCount(), static_cast<unsigned int>(count) + 1);
        EXPECT_EQ(stack()->executeString("handles = nil collectgarbage()"), 0);
        EXPECT_EQ(linesWith(log, "[LUA ERROR]"), 0);
        EXPECT_EQ(node->retainCount(), 1u);
        node->release();
    }
}

// Finalizers that call into the engine: make nodes and run actions on them, fill and retain
// an array and a dictionary, schedule a function that releases them and steps the collector,
// print, and every seventh fails after all that. Each runs once, every scheduled function
// runs, and each failure is one line.
TEST_F(LuaFinalizers, FinalizersThatCallIntoTheEngineRunOnceEach)
{
    const int count = liveObjectsFor(7000);
    lantern_test::LogLines log;
    ASSERT_EQ(runLua(L(), "ran, scheduled = 0, 0\n"
                          "local scheduler = CCDirector:sharedDirector():getScheduler()\n"
                          "local function finalizer()\n"
                          "  ran = ran + 1\n"
                          "  local n = CCNode:create() n:retain()\n"
                          "  n:runAction(CCMoveBy:create(0.1, ccp(1, 1)))\n"
                          "  local a = CCArray:create() a:addObject(n) a:retain()\n"
                          "  local d = CCDictionary:create() d:setObject(n, 'n') d:retain()\n"
                          "  local id\n"
                          "  id = scheduler:scheduleScriptFunc(function()\n"
                          "    scheduled = scheduled + 1\n"
                          "    scheduler:unscheduleScriptEntry(id)\n"
                          "    a:release() d:release() n:release()\n"
                          "    collectgarbage('step')\n"
                          "  end, 0, false)\n"
                          "  print('gone')\n"
                          "  if ran % 7 == 0 then error('failed on purpose') end\n"
                          "end\n"
                          "for i = 1, " + std::to_string(count) +
                          " do local p = newproxy(true) getmetatable(p).__gc = finalizer end\n"
                          "collectgarbage()"),
              "");
    for (int frame = 0; frame < 5; ++frame)
        tick(1.0f / 60);
    EXPECT_EQ(stack()->executeString("collectgarbage()"), 0);
    EXPECT_EQ(global("ran"), std::to_string(count));
    EXPECT_EQ(global("scheduled"), std::to_string(count));
    EXPECT_EQ(linesWith(log, "failed on purpose"), count / 7);
}

// The state closes with tens of thousands of class instances alive and as many collected whose
// finalizers wait, each making two more instances: every finalizer runs, and the close ends.
TEST_F(LuaFinalizers, TheCloseRunsTheFinalizersOfTensOfThousandsPendingOrAlive)
{
    const int alive = liveObjectsFor(20000);
    const int pending = liveObjectsFor(30000);
    lua_register(L(), "countRun", countRun);
    lantern_test::LogLines log;
    ASSERT_EQ(runLua(L(), std::string(kClassHelper) +
                              "Vec = class(function() countRun() end)\n"
                              "Item = class(function() countRun() Vec.new() Vec.new() end)\n"
                              "kept = {} for i = 1, " + std::to_string(alive) + " do kept[i] = Item.new() end\n"
                              "local dropped = {} for i = 1, " + std::to_string(pending) +
                              " do dropped[i] = Item.new() end"),
              "");
    lua_gc(L(), LUA_GCCOLLECT, 0);  // those dropped wait in the queue
    s_runs = 0;
    restartEngine();
    EXPECT_EQ(linesWith(log, "[LUA ERROR]"), 0);
    EXPECT_EQ(s_runs, 3 * (alive + pending));
}

// A game makes 100,000 short-lived class instances a second, one frame's share in a scheduled
// function, each instance's finalizer making one to three temporaries of its own (no chain
// deeper than one): every finalizer runs, over the frames or the few calls after the last.
TEST_F(LuaFinalizers, ShortLivedObjectsMadeEveryFrameAreAllFinalized)
{
    struct Case
    {
        int frames;
        int temporaries;  // each instance's finalizer makes
    };
    const Case cases[] = {
        {120, 1},
        {60, 3},
    };
    if (collectsAtEveryCall())
        GTEST_SKIP() << "a hundred thousand objects made, with a collection at each of their calls";
    const int perFrame = 1667;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.temporaries) + " each");
        restartEngine();
        startCounting(L());
        lantern_test::LogLines log;
        ASSERT_EQ(runLua(L(), steadyLoad(perFrame, c.temporaries)), "");
        for (int frame = 0; frame < c.frames; ++frame)
            tick(1.0f / 60);
        ASSERT_EQ(runLua(L(), "CCDirector:sharedDirector():getScheduler():unscheduleScriptEntry(entry)"), "");
        int failedCalls = 0;
        for (int call = 0; call < 10; ++call)
            failedCalls += stack()->executeString("collectgarbage()") != 0;
        const int made = std::stoi(global("made"));
        EXPECT_GE(made, (c.frames - 1) * perFrame);
        EXPECT_EQ(linesWith(log, "[LUA ERROR]"), 0);
        EXPECT_EQ(failedCalls, 0);
        EXPECT_EQ(s_runs, made);
        EXPECT_EQ(s_temporaries, made * c.temporaries);
    }
}

// Instances that finalizers make and keep (in a global the script drops later) are the
// script's own objects from then on: each is finalized once the script drops them, stepping
// the collector from the finalizers or not.
TEST_F(LuaFinalizers, InstancesFinalizersKeepAreFinalizedOnceDropped)
{
    struct Case
    {
        const char* body;  // each finalizer keeps two instances
        int temporaries;   // and drops this many
    };
    const Case cases[] = {
        {"kept[#kept + 1] = Vec.new() kept[#kept + 1] = Vec.new()", 0},
        {"kept[#kept + 1] = Vec.new() kept[#kept + 1] = Vec.new() collectgarbage('step')", 0},
        {"kept[#kept + 1] = Vec.new() local v = Vec.new() collectgarbage('step') kept[#kept + 1] = Vec.new()", 1},
    };
    const int count = liveObjectsFor(10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        restartEngine();
        startCounting(L());
        lantern_test::LogLines log;
        std::string error = runLua(L(), std::string(kClassHelper) +
                                            "Vec = class(function() countTemporary() end)\n"
                                            "Item = class(function() countRun() " + c.body + " end)\n"
                                            "kept = {} items = {} for i = 1, " + std::to_string(count) +
                                            " do items[i] = Item.new() end\n");
        error += runLua(L(), "items = nil collectgarbage()");
        for (int call = 0; call < 5; ++call)
            error += runLua(L(), "collectgarbage()");
        error += runLua(L(), "keptCount = #kept");
        const int keptAfter = std::stoi(global("keptCount"));
        const int beforeTheDrop = s_temporaries;
        error += runLua(L(), "kept = nil collectgarbage()");
        for (int call = 0; call < 5; ++call)
            error += runLua(L(), "collectgarbage()");
        EXPECT_EQ(linesWith(log, "[LUA ERROR]"), 0);
        EXPECT_EQ(error, "");
        EXPECT_EQ(s_runs, count);
        EXPECT_EQ(keptAfter, 2 * count);
        EXPECT_EQ(beforeTheDrop, c.temporaries * count);
        EXPECT_EQ(s_temporaries - beforeTheDrop, 2 * count);
    }
}


// A game makes 1,000 short-lived handles a frame, one frame's share in a scheduled function,
// each handle's finalizer making three temporaries with finalizers of their own, and then
// (in some cases) stopping or stepping the collector. While the load runs, the heap stays
// flat and the finalizers keep up: at every frame all but the last two frames' handles and
// temporaries are finalized. The heap's peak varies a few times over between runs with where the
// allocator puts the engine's objects (tables keyed by address), so two long windows are
// compared with room for that; a growing heap reaches hundreds of MiB. (The queue ran with the
// collector stepping through its finalizers' allocations: a cycle ending there counted all of
// the queue still to run as live, its pause grew each time, and the heap passed 500 MiB by
// frame 300. A finalizer's stop then lasted after it returned, where Lua puts its collector
// back after each finalizer: the heap grew by 3 MiB a frame with no finalizer run.)
TEST_F(LuaFinalizers, TheHeapStaysFlatWhileShortLivedObjectsAreMadeEveryFrame)
{
    if (collectsAtEveryCall())
        GTEST_SKIP() << "a million objects made, with a collection at each of their calls";
    const int kPerFrame = 1000;
    const int kFrames = 300;
    // the heap of frames 51 to 175, against that of the 125 frames after
    const int kEarly = 50;
    const int kSettled = 175;
    const char* const afterwards[] = {"", "collectgarbage('stop')", "collectgarbage('step')"};
    for (const char* after : afterwards) {
        SCOPED_TRACE(after);
        restartEngine();
        startCounting(L());
        ASSERT_EQ(runLua(L(), steadyLoad(kPerFrame, 3, after)), "");
        int earlyPeak = 0;
        int latePeak = 0;
        int mostBehind = 0;
        int mostTemporariesBehind = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            tick(1.0f / 60);
            if (frame <= kEarly)
                continue;
            const int heap = lua_gc(L(), LUA_GCCOUNT, 0);
            int& peak = frame <= kSettled ? earlyPeak : latePeak;
            peak = std::max(peak, heap);
            const int made = std::stoi(global("made"));
            mostBehind = std::max(mostBehind, made - s_runs);
            mostTemporariesBehind = std::max(mostTemporariesBehind, 3 * made - s_temporaries);
        }
        ASSERT_EQ(runLua(L(), "CCDirector:sharedDirector():getScheduler():unscheduleScriptEntry(entry)"), "");
        EXPECT_GE(std::stoi(global("made")), (kFrames - 1) * kPerFrame);
        EXPECT_LE(latePeak, 4 * earlyPeak) << "KiB";
        EXPECT_LE(mostBehind, 2 * kPerFrame);
        EXPECT_LE(mostTemporariesBehind, 2 * 3 * kPerFrame);
    }
}

// Finalizers that each build a table of 2 MiB and drop it, dropped together: the collector
// steps between two of them, as Lua's does after each of its own, so by the run's last
// finalizer what the earlier ones dropped is collected, whatever a finalizer does beside (runs
// a coroutine, calls the engine, keeps its proxy, fails). A collector the script stopped
// collects none of it.
TEST_F(LuaFinalizers, WhatARunsEarlierFinalizersDroppedIsCollectedBeforeItsLast)
{
    struct Case
    {
        const char* before;  // the script's code before the run
        const char* body;    // each finalizer's, after it counts what is still alive
        bool collected;
    };
    const Case cases[] = {
        {"", "build()", true},
        {"", "coroutine.wrap(function() build() coroutine.yield() end)()", true},
        {"", "build() local n = CCNode:create() n:setPosition(ccp(1, 1))", true},
        {"", "build() kept[#kept + 1] = self", true},
        {"", "build() error('failed after building')", true},
        {"collectgarbage('stop')", "build()", false},
    };
    const int kFinalizers = 40;
    for (const Case& c : cases) {
        if (collectsAtEveryCall() && !c.collected)
            continue;  // a collection at every call restarts a stopped collector
        SCOPED_TRACE(std::string(c.before) + " / " + c.body);
        restartEngine();
        lantern_test::LogLines log;
        ASSERT_EQ(runLua(L(), std::string("built = setmetatable({}, {__mode = 'v'}) kept = {} ran = 0\n"
                                          "function build()\n"
                                          "  local t = {} for i = 1, 2 ^ 18 do t[i] = i end\n"
                                          "  built[ran] = t\n"
                                          "end\n"
                                          "local function finalizer(self)\n"
                                          "  ran = ran + 1\n"
                                          "  aliveAtTheLast = 0 for _ in pairs(built) do aliveAtTheLast = aliveAtTheLast + 1 end\n") +
                                  "  " + c.body + "\n"
                                  "end\n"
                                  "for i = 1, " + std::to_string(kFinalizers) +
                                  " do local p = newproxy(true) getmetatable(p).__gc = finalizer end"),
                  "");
        lua_gc(L(), LUA_GCCOLLECT, 0);  // they wait in the queue
        // the run at the script's next proxy (a plain pcall: no call into Lua runs it first)
        ASSERT_EQ(runLua(L(), std::string(c.before) + " local p = newproxy(true)"), "");
        EXPECT_EQ(global("ran"), std::to_string(kFinalizers));
        const int alive = std::stoi(global("aliveAtTheLast"));
        EXPECT_EQ(linesWith(log, "failed after building"), strstr(c.body, "error(") ? kFinalizers : 0);
        if (c.collected)
            EXPECT_LE(alive, kFinalizers / 4);
        else
            EXPECT_EQ(alive, kFinalizers - 1);
        runLua(L(), "collectgarbage('restart')");
    }
}

// The queue runs with the collector held and lets it go after, unless the script keeps it
// stopped: stopped before the run, it stays stopped. What a finalizer does to it lasts while
// the finalizer runs, as in Lua, which puts its collector back after each finalizer: stopped
// there, it runs after the run; restarted or collected there, it stays stopped as the script
// left it.
TEST_F(LuaFinalizers, TheCollectorRunsOrStaysStoppedAfterTheFinalizersAsTheScriptLeftIt)
{
    if (collectsAtEveryCall())
        GTEST_SKIP() << "a collection at every call restarts a stopped collector";
    struct Case
    {
        const char* before;  // the script's code before the run
        const char* body;    // each finalizer's
        bool stopped;        // the collector after the run
    };
    const Case cases[] = {
        {"", "", false},
        {"", "local t = {} for i = 1, 1000 do t[i] = {} end", false},
        {"", "collectgarbage()", false},
        {"", "collectgarbage('step')", false},
        {"", "collectgarbage('stop')", false},
        {"", "collectgarbage('stop') collectgarbage('restart') collectgarbage('stop')", false},
        {"collectgarbage('stop')", "", true},
        {"collectgarbage('stop')", "collectgarbage('restart')", true},
        {"collectgarbage('stop')", "collectgarbage()", true},
        {"collectgarbage('stop')", "collectgarbage('step')", true},
        {"collectgarbage('stop')", "collectgarbage('stop') collectgarbage('restart') collectgarbage('stop')", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + c.body);
        restartEngine();
        makeProxies(100, c.body);
        lua_gc(L(), LUA_GCCOLLECT, 0);  // the proxies wait in the queue
        // the run at the script's next proxy (a plain pcall: no call into Lua runs it first)
        ASSERT_EQ(runLua(L(), std::string(c.before) + " local p = newproxy(true)"), "");
        EXPECT_EQ(ran(), 100);
        // 400,000 tables of 56 bytes or more: a stopped collector keeps them all
        ASSERT_EQ(runLua(L(), "local before = collectgarbage('count')\n"
                              "local keep = {} for i = 1, 400000 do keep[1] = {} end\n"
                              "grown = collectgarbage('count') - before"),
                  "");
        const double grownKiB = std::stod(global("grown"));
        if (c.stopped)
            EXPECT_GT(grownKiB, 20000);
        else
            EXPECT_LT(grownKiB, 10000);
        runLua(L(), "collectgarbage('restart')");
    }
}
