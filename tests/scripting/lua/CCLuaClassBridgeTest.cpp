/*
 * Tests the bridge that lets Lua call native methods by class and method name through
 * CCLuaClassBridge.callStaticMethod(class, method, args). The methods come from the process-wide
 * CCLuaClassRegistry, and each call answers ok plus either a result or a negative error code. The
 * fixture registers "ping" on kClass before each test and unregisters both class names used here
 * afterwards, because the registry outlives every test. The retainCount and pushRetained helpers
 * read the bridge's tables in the Lua registry to check how passed functions are kept and called
 * back. The last test installs a static observer to check the order of CCLuaStack start-up steps.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCLuaBridge.h"
#include "CCLuaClassBridge.h"
#include "CCLuaClassRegistry.h"
#include "LuaEngineFixture.h"
#include "support/LogLines.h"
#include "tolua_fix.h"

using lantern::CCLuaBridge;
using lantern::CCLuaBridgeValue;
using lantern::CCLuaClassRegistry;
using lantern_test::LogLines;
using lantern_test::runLua;

namespace {

// The class every fixture method registers under. TearDown removes it, so registrations made by
// one test never reach the next.
const char* const kClass = "BridgeTest";

// Runs "ok, result = <call>" and answers "ok|result" as texts.
class LuaClassBridge : public lantern_test::LuaEngineTest
{
protected:
    // The base set-up runs first, because it provides the Lua state and engine the registry calls
    // run against. Then "ping" is registered so every test has a method reachable without an
    // argument table.
    void SetUp() override
    {
        LuaEngineTest::SetUp();
        add("ping", [](const CCLuaBridgeValue&) { return CCLuaBridgeValue::string("pong"); });
    }

    void TearDown() override
    {
        // "42" is registered by only one test, but unregistering it here keeps it out of later
        // tests however that test ends.
        registry()->unregisterClass(kClass);
        registry()->unregisterClass("42");
        LuaEngineTest::TearDown();
    }

    static CCLuaClassRegistry* registry() { return CCLuaClassRegistry::sharedRegistry(); }

    void add(const std::string& method, CCLuaClassRegistry::Method call)
    {
        // Inside a helper, ASSERT_TRUE only returns from add. The test goes on, but it is marked
        // failed.
        ASSERT_TRUE(registry()->registerMethod(kClass, method, std::move(call)));
    }

    std::string call(const std::string& expression)
    {
        // The expression runs three times, so it must give the same answer when repeated. The
        // middle run counts the returned values, and the count must be 2, so even a refusal
        // answers exactly two values.
        const std::string error = runLua(L(), "ok, result = " + expression + "; count = select('#', " + expression +
                                                  "); ok, result = " + expression);
        EXPECT_EQ(error, "");
        EXPECT_EQ(global("count"), "2");
        // Joins both globals as text, for example "false|-1" for a refused call.
        return global("ok") + "|" + global("result");
    }

    // The retain count the bridge keeps for the id, or -1.
    int retainCount(int id)
    {
        // rawget bypasses metamethods. If the retain table is absent, only that one value is
        // popped. Otherwise the value is indexed by the integer id, and both the table and the
        // value are popped, so the stack ends as it began.
        lua_pushstring(L(), LUA_BRIDGE_REGISTRY_RETAIN);
        lua_rawget(L(), LUA_REGISTRYINDEX);
        if (!lua_istable(L(), -1))
        {
            lua_pop(L(), 1);
            return -1;
        }
        lua_pushinteger(L(), id);
        lua_rawget(L(), -2);
        const int count = lua_isnumber(L(), -1) ? static_cast<int>(lua_tointeger(L(), -1)) : -1;
        lua_pop(L(), 2);
        return count;
    }

    // Native code calling back the function retained under the bridge id: pushes it, or
    // nothing and false.
    bool pushRetained(int id)
    {
        // The function table maps each function to its id, so finding a function by id needs a
        // full scan with lua_next.
        lua_pushstring(L(), LUA_BRIDGE_REGISTRY_FUNCTION);
        lua_rawget(L(), LUA_REGISTRYINDEX);
        lua_pushnil(L());
        while (lua_next(L(), -2))
        {
            if (lua_tointeger(L(), -1) == id)
            {
                // Found: the stack holds table, function (key), id (value). Popping the id and
                // removing the table leaves only the function.
                lua_pop(L(), 1);
                lua_remove(L(), -2);
                return true;
            }
            lua_pop(L(), 1);
        }
        // When lua_next runs out, it has already popped the key, so only the table is left to pop.
        lua_pop(L(), 1);
        return false;
    }
};

// One Lua call expression paired with the "ok|result" text it must produce.
struct CodeCase
{
    const char* call;
    const char* expected;
};

TEST_F(LuaClassBridge, AnswersEachRefusalWithFalseAndItsCode)
{
    add("echo", [](const CCLuaBridgeValue&) { return CCLuaBridgeValue::string("plain"); });
    add("echo:", [](const CCLuaBridgeValue&) { return CCLuaBridgeValue::string("with table"); });
    ASSERT_TRUE(registry()->registerMethod("42", "ping", [](const CCLuaBridgeValue&) {
        return CCLuaBridgeValue::integer(42);
    }));
    // Codes traced through these cases. -1 means the wrong number of arguments (two or four) or a
    // bad type (a table as method, nil as class). A number as class is accepted as the name "42".
    // -2 is an unregistered class, -3 an empty method name, and -5 a registered class without that
    // method signature: a table argument looks up "ping:", which is absent. echo and echo: show
    // the same choice: nil and 3 reach the plain name, and any table reaches the colon name.
    const CodeCase cases[] = {
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', 'ping')", "false|-1"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', 'ping', nil, nil)", "false|-1"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', {}, nil)", "false|-1"},
        {"CCLuaClassBridge.callStaticMethod(nil, 'ping', nil)", "false|-1"},
        {"CCLuaClassBridge.callStaticMethod(42, 'ping', nil)", "true|42"},
        {"CCLuaClassBridge.callStaticMethod('NoSuchClass', 'ping', nil)", "false|-2"},
        // Names of real native code reach nothing: only registered classes are callable.
        {"CCLuaClassBridge.callStaticMethod('system', 'ping', {})", "false|-2"},
        {"CCLuaClassBridge.callStaticMethod('CCLuaStack', 'create', nil)", "false|-2"},
        {"CCLuaClassBridge.callStaticMethod('CCDirector', 'sharedDirector', nil)", "false|-2"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', '', nil)", "false|-3"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', '', {})", "false|-3"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', 'missing', nil)", "false|-5"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', 'ping', {})", "false|-5"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', 'ping:', nil)", "false|-5"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', 'echo', nil)", "true|plain"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', 'echo', 3)", "true|plain"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', 'echo', {})", "true|with table"},
        {"CCLuaClassBridge.callStaticMethod('BridgeTest', 'echo', {x = 1})", "true|with table"},
    };
    for (const CodeCase& c : cases)
    {
        // Streams the failing expression with the mismatch.
        EXPECT_EQ(call(c.call), c.expected) << c.call;
    }
    // Every call, refused or not, must leave the Lua stack empty.
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaClassBridge, AMethodThatThrowsIsLoggedAndAnswersMinusFour)
{
    // A standard exception's what() text reaches the log.
    add("fails", [](const CCLuaBridgeValue&) -> CCLuaBridgeValue { throw std::runtime_error("disk full"); });
    // A thrown non-exception value also answers -4. Only the first logged line, from "fails", is
    // checked.
    add("failsOddly", [](const CCLuaBridgeValue&) -> CCLuaBridgeValue { throw 7; });
    LogLines log;
    EXPECT_EQ(call("CCLuaClassBridge.callStaticMethod('BridgeTest', 'fails', nil)"), "false|-4");
    EXPECT_EQ(call("CCLuaClassBridge.callStaticMethod('BridgeTest', 'failsOddly', nil)"), "false|-4");
    const std::vector<std::string>& lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Lantern: EXCEPTION THROW: disk full");
}

// "take:" is the table-taking signature, reached by 'take' with a table argument.
TEST_F(LuaClassBridge, TheArgumentTableArrivesAsADictionary)
{
    CCLuaBridgeValue received;
    add("take:", [&received](const CCLuaBridgeValue& arguments) {
        received = arguments;
        return CCLuaBridgeValue();
    });
    // In the C++ literal, 'a\\0b' becomes the Lua escape a\0b: three bytes with an embedded NUL.
    // The table has eleven entries.
    ASSERT_EQ(runLua(L(), "callback = function() end;"
                          "ok = CCLuaClassBridge.callStaticMethod('BridgeTest', 'take', {number = 0.1, flag = true,"
                          " off = false, text = 'a\\0b', nested = {1}, [5] = 'five', [2.5] = 'half', [true] = 'key',"
                          " [{}] = 'table key', fn = callback, userdata = io.stdout})"),
              "");
    ASSERT_EQ(received.kind(), CCLuaBridgeValue::Kind::Dictionary);
    struct Expected
    {
        const char* key;
        CCLuaBridgeValue::Kind kind;
    };
    // Numeric keys 5 and 2.5 arrive as the string keys "5" and "2.5". The function under "fn"
    // arrives as its integer bridge id.
    const Expected expected[] = {
        {"number", CCLuaBridgeValue::Kind::Float},   {"flag", CCLuaBridgeValue::Kind::Boolean},
        {"off", CCLuaBridgeValue::Kind::Boolean},    {"text", CCLuaBridgeValue::Kind::String},
        {"5", CCLuaBridgeValue::Kind::String},       {"2.5", CCLuaBridgeValue::Kind::String},
        {"fn", CCLuaBridgeValue::Kind::Integer},
    };
    for (const Expected& e : expected)
    {
        const CCLuaBridgeValue* value = received.find(e.key);
        ASSERT_NE(value, nullptr) << e.key;
        EXPECT_EQ(value->kind(), e.kind) << e.key;
    }
    // Tables, userdata, and keys that are neither strings nor numbers are left out.
    EXPECT_EQ(received.entries().size(), 7u);
    // An exact float comparison holds because the value was narrowed to single precision on the
    // way in.
    EXPECT_EQ(received.find("number")->asFloat(), 0.1f);
    EXPECT_TRUE(received.find("flag")->asBoolean());
    EXPECT_FALSE(received.find("off")->asBoolean());
    // Building the expected string with an explicit length of 3 keeps the NUL and the "b" after
    // it.
    EXPECT_EQ(received.find("text")->asString(), std::string("a\0b", 3));
    EXPECT_EQ(received.find("5")->asString(), "five");
    EXPECT_EQ(received.find("2.5")->asString(), "half");
    EXPECT_GT(received.find("fn")->asInteger(), 0);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaClassBridge, ResultsOfEachKindReachLua)
{
    struct ResultCase
    {
        const char* method;
        CCLuaBridgeValue value;
        const char* expected;
    };
    const ResultCase cases[] = {
        {"nothing", CCLuaBridgeValue(), "true|nil|nil"},
        {"yes", CCLuaBridgeValue::boolean(true), "true|boolean|true"},
        {"no", CCLuaBridgeValue::boolean(false), "true|boolean|false"},
        {"seven", CCLuaBridgeValue::integer(7), "true|number|7"},
        {"half", CCLuaBridgeValue::number(0.5f), "true|number|0.5"},
        {"text", CCLuaBridgeValue::string("hello"), "true|string|hello"},
        {"double", CCLuaBridgeValue::unsupported("d"), "true|nil|nil"},
    };
    for (const ResultCase& c : cases)
    {
        // The lambda captures a copy by value, so each registered method owns the value it
        // returns.
        const CCLuaBridgeValue value = c.value;
        add(c.method, [value](const CCLuaBridgeValue&) { return value; });
        // Each case registers a distinct method name and reads back ok, the Lua type of r, and r
        // as text. An unsupported value arrives as nil.
        ASSERT_EQ(runLua(L(), std::string("ok, r = CCLuaClassBridge.callStaticMethod('BridgeTest', '") + c.method +
                                  "', nil); answer = tostring(ok) .. '|' .. type(r) .. '|' .. tostring(r)"),
                  "");
        EXPECT_EQ(global("answer"), c.expected) << c.method;
    }
}

TEST_F(LuaClassBridge, AnUnsupportedResultIsLoggedWithItsTypeCode)
{
    // The code passed to unsupported is the text the log reports.
    add("double", [](const CCLuaBridgeValue&) { return CCLuaBridgeValue::unsupported("d"); });
    LogLines log;
    // An unsupported result still counts as success, answering true with nil.
    EXPECT_EQ(call("CCLuaClassBridge.callStaticMethod('BridgeTest', 'double', nil)"), "true|nil");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front(), "Lantern: not support return type = d");
}

TEST_F(LuaClassBridge, ADictionaryResultBecomesATable)
{
    add("profile", [](const CCLuaBridgeValue&) {
        // The empty CCLuaBridgeValue under "empty" makes no key. So pairs counts 5 of the 6
        // entries, and the nested dictionary becomes a nested table reached as t.bag.gold.
        return CCLuaBridgeValue::dictionary({{"level", CCLuaBridgeValue::integer(12)},
                                             {"name", CCLuaBridgeValue::string("Ada")},
                                             {"rate", CCLuaBridgeValue::number(1.5f)},
                                             {"vip", CCLuaBridgeValue::boolean(true)},
                                             {"bag", CCLuaBridgeValue::dictionary({{"gold", CCLuaBridgeValue::integer(3)}})},
                                             {"empty", CCLuaBridgeValue()}});
    });
    ASSERT_EQ(runLua(L(), "ok, t = CCLuaClassBridge.callStaticMethod('BridgeTest', 'profile', nil);"
                          "n = 0; for _ in pairs(t) do n = n + 1 end;"
                          "answer = table.concat({tostring(ok), t.level, t.name, t.rate, tostring(t.vip),"
                          " t.bag.gold, tostring(t.empty), n}, ',')"),
              "");
    EXPECT_EQ(global("answer"), "true,12,Ada,1.5,true,3,nil,5");
}

TEST_F(LuaClassBridge, AFunctionKeepsItsBridgeIdAndCountsItsRetains)
{
    std::vector<int> ids;
    add("keep:", [&ids](const CCLuaBridgeValue& arguments) {
        ids.push_back(arguments.find("fn")->asInteger());
        return CCLuaBridgeValue();
    });
    // The last id handed out. Each new function takes the next one.
    const int before = CCLuaBridge::s_newFunctionId;
    ASSERT_EQ(runLua(L(), "f = function() end; g = function() end;"
                          "CCLuaClassBridge.callStaticMethod('BridgeTest', 'keep', {fn = f});"
                          "CCLuaClassBridge.callStaticMethod('BridgeTest', 'keep', {fn = f});"
                          "CCLuaClassBridge.callStaticMethod('BridgeTest', 'keep', {fn = g})"),
              "");
    ASSERT_EQ(ids.size(), 3u);
    // f gets before + 1, and passing f again reuses that id. g is new and gets before + 2.
    EXPECT_EQ(ids[0], before + 1);
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], before + 2);
    // f was retained twice and g once.
    EXPECT_EQ(retainCount(ids[0]), 2);
    EXPECT_EQ(retainCount(ids[2]), 1);
    // The bridge records the state it was last used with, here the fixture's.
    EXPECT_EQ(CCLuaBridge::s_luaState, L());
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaClassBridge, RetainingAFunctionLeavesTheStackAsItWasAndGivesTheCount)
{
    ASSERT_EQ(runLua(L(), "h = function() end"), "");
    // 99 sits beneath the function, to show that retaining disturbs nothing below it.
    lua_pushinteger(L(), 99);
    lua_getglobal(L(), "h");
    int count = 0;
    // The index is relative (-1). The count pointer receives the new retain count, and nullptr is
    // accepted when the count is not wanted.
    const int id = CCLuaBridge::retainLuaFunction(L(), -1, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(CCLuaBridge::retainLuaFunction(L(), -1, &count), id);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(CCLuaBridge::retainLuaFunction(L(), -1, nullptr), id);
    EXPECT_EQ(retainCount(id), 3);
    ASSERT_EQ(top(), 2);
    EXPECT_TRUE(lua_isfunction(L(), -1));
    EXPECT_EQ(lua_tointeger(L(), -2), 99);
    // Clears the two values this test pushed.
    lua_settop(L(), 0);
}

TEST_F(LuaClassBridge, NativeCodeCallsARetainedFunctionBack)
{
    int kept = 0;
    add("later:", [&kept](const CCLuaBridgeValue& arguments) {
        kept = arguments.find("done")->asInteger();
        return CCLuaBridgeValue::boolean(true);
    });
    ASSERT_EQ(runLua(L(), "heard = 'nothing';"
                          "CCLuaClassBridge.callStaticMethod('BridgeTest', 'later',"
                          " {done = function(word) heard = word end})"),
              "");
    // The function stays alive after the call and its table are gone.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    ASSERT_TRUE(pushRetained(kept));
    lua_pushstring(L(), "finished");
    // One argument, no results, no message handler. Zero means the call succeeded.
    ASSERT_EQ(lua_pcall(L(), 1, 0, 0), 0);
    EXPECT_EQ(global("heard"), "finished");
    EXPECT_EQ(top(), 0);
}

// The environment's steps, recorded with what each could see: the reference tables, the
// bridge, the number of module loaders, and which print is installed.
struct Step
{
    std::string name;
    bool tables;
    bool bridge;
    // The length of package.loaders, the searcher list lua_objlen can measure.
    size_t loaders;
    // lua_tocfunction gives NULL when print is not a C function. The steps compare only these
    // pointers.
    lua_CFunction print;
};
// Global because the observer is a plain function pointer with no user data. The test clears it
// before use.
std::vector<Step> g_steps;

// Pushes five values (the bridge global, the reference table, print, package, loaders) and pops
// all five, so the observer leaves the stack as the start-up code left it.
void recordStep(lua_State* L, const char* name)
{
    Step step;
    step.name = name;
    lua_getglobal(L, "CCLuaClassBridge");
    step.bridge = lua_istable(L, -1);
    lua_pushstring(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_rawget(L, LUA_REGISTRYINDEX);
    step.tables = lua_istable(L, -1);
    lua_getglobal(L, "print");
    step.print = lua_tocfunction(L, -1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    step.loaders = lua_objlen(L, -1);
    lua_pop(L, 5);
    g_steps.push_back(step);
}

TEST(LuaStackStartUp, BuildsTheEngineApiTablesPrintBridgeExtensionsAndLoaderInThatOrder)
{
    g_steps.clear();
    // Installed before create and removed right after, so stacks created later record nothing.
    lantern::CCLuaStack::setInitStepObserver(recordStep);
    lantern::CCLuaStack* stack = lantern::CCLuaStack::create();
    lantern::CCLuaStack::setInitStepObserver(nullptr);
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(g_steps.size(), 6u);
    const char* const names[] = {"engine API", "reference tables", "print", "bridge", "extensions", "loader"};
    for (size_t i = 0; i < g_steps.size(); ++i)
    {
        EXPECT_EQ(g_steps[i].name, names[i]);
    }
    // The reference table is absent after the engine API step and present after its own step. That
    // step leaves print alone.
    EXPECT_FALSE(g_steps[0].tables);
    EXPECT_TRUE(g_steps[1].tables);
    EXPECT_EQ(g_steps[1].print, g_steps[0].print);
    // The print step replaces print. The bridge global appears only at the bridge step.
    EXPECT_NE(g_steps[2].print, g_steps[1].print);
    EXPECT_FALSE(g_steps[2].bridge);
    EXPECT_TRUE(g_steps[3].bridge);
    EXPECT_EQ(g_steps[3].print, g_steps[2].print);
    // The loader count stays the same through the bridge and extension steps and grows by exactly
    // one at the loader step.
    EXPECT_EQ(g_steps[3].loaders, g_steps[0].loaders);
    EXPECT_EQ(g_steps[4].loaders, g_steps[3].loaders);
    EXPECT_EQ(g_steps[5].loaders, g_steps[4].loaders + 1);
    EXPECT_EQ(lantern::CCLuaBridge::s_luaState, stack->getLuaState());
}

}
