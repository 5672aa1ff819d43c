/*
 * Gives each Lua binding case a new Lua engine installed as the script engine, set up after the
 * scene fixture and removed before its teardown. run loads and calls a chunk in protected mode and
 * puts the stack back to its earlier height. eval, number, failure and collected build on run,
 * assigning a value to a global and reading it back from the stack. setGlobalObject and
 * objectNamed pass engine objects into Lua userdata and read them back out.
 */
#include "LuaBindingFixture.h"

#include "LuaBindingSupport.h"

namespace lantern_test {

void LuaBindingTest::SetUp()
{
    SceneTest::SetUp();
    restartEngine();
}

void LuaBindingTest::restartEngine()
{
    lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
    // L() reads the state through m_engine, so every helper relies on this call having run.
    m_engine = lantern::CCLuaEngine::defaultEngine();
    lantern::CCScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
}

void LuaBindingTest::TearDown()
{
    lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
    SceneTest::TearDown();
}

std::string LuaBindingTest::run(const std::string& code)
{
    const int top = lua_gettop(L());
    std::string error;
    // If loading fails, the call is skipped; either way the error message is on top of the stack.
    if (luaL_loadstring(L(), code.c_str()) != 0 || lua_pcall(L(), 0, 0, 0) != 0) {
        const char* text = lua_tostring(L(), -1);
        // lua_tostring gives null for an error value that is neither a string nor a number, such
        // as a table.
        error = text ? text : "(non-text error)";
    }
    // Dropping whatever the chunk or its error left keeps the stack from growing over repeated
    // runs.
    lua_settop(L(), top);
    return error;
}

std::string LuaBindingTest::eval(const std::string& expression)
{
    // For example, eval("1 + 1") runs "local v = 1 + 1\n_test_result = tostring(v)" and returns
    // "2"; a nil or left-out value reads as "nil".
    const std::string code = "local v = " + expression + "\n_test_result = tostring(v)";
    const std::string error = run(code);
    if (!error.empty())
        return "error: " + error;
    lua_getglobal(L(), "_test_result");
    std::string result = lua_tostring(L(), -1);
    lua_pop(L(), 1);
    return result;
}

double LuaBindingTest::number(const std::string& expression)
{
    const std::string error = run("_test_result = " + expression);
    EXPECT_EQ(error, "") << expression;
    lua_getglobal(L(), "_test_result");
    // lua_tonumber gives 0 for a value that is not a number, so a failed chunk reads as 0 after
    // its reported expectation.
    const double value = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return value;
}

std::string LuaBindingTest::failure(const std::string& code)
{
    const std::string error = run(code);
    EXPECT_NE(error, "") << "expected an error from: " << code;
    return error;
}

void LuaBindingTest::expectRefused(const std::string& code, const std::string& luaName)
{
    const std::string error = failure(code);
    EXPECT_TRUE(contains(error, "error in function '" + luaName + "'.")) << code << ": " << error;
    // The marker is tolua's to expand; a refusal that shows it raw skipped tolua_error.
    EXPECT_FALSE(contains(error, "#ferror")) << code << ": " << error;
}

void LuaBindingTest::setGlobalObject(const char* name, lantern::CCObject* object, const char* type)
{
    lantern::lua_binding::luaPushObject(L(), object, type);
    lua_setglobal(L(), name);
}

lantern::CCObject* LuaBindingTest::objectNamed(const char* name)
{
    lua_getglobal(L(), name);
    // The userdata's first pointer-sized slot holds the object; a cleared userdata gives null
    // there, and a global that is not userdata gives null too.
    void* pointer = lua_type(L(), -1) == LUA_TUSERDATA ? *static_cast<void**>(lua_touserdata(L(), -1)) : nullptr;
    lua_pop(L(), 1);
    return static_cast<lantern::CCObject*>(pointer);
}

bool LuaBindingTest::collected(const std::string& expression)
{
    EXPECT_EQ(run("_test_value = " + expression), "") << expression;
    lua_getglobal(L(), "_test_value");
    // a value in its userdata's own block goes with it
    const bool freedByLua =
        lantern::lua_binding::luaHoldsValueInline(L(), -1) || lantern::lua_binding::luaIsCollected(L(), -1);
    lua_pop(L(), 1);
    // Clearing the global afterwards leaves the value free to be collected, so it does not linger
    // into later checks.
    run("_test_value = nil");
    return freedByLua;
}

}
