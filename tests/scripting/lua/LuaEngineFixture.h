#ifndef LANTERN_TEST_LUAENGINEFIXTURE_H
#define LANTERN_TEST_LUAENGINEFIXTURE_H

// A fresh director and a fresh Lua engine, installed as the script engine with the test
// bindings registered, for each case; the engine is removed (closing its Lua state) first
// at the end, so objects that outlive it no longer reach Lua.

#include <string>

#include <gtest/gtest.h>

#include "CCLuaEngine.h"
#include "cocoa/CCPoolManager.h"
#include "LuaTestSupport.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/SceneTestFixture.h"

namespace lantern_test {

class LuaEngineTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_engine = lantern::CCLuaEngine::defaultEngine();
        lantern::CCScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
        registerTestBindings(L());
    }

    void TearDown() override
    {
        lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
        SceneTest::TearDown();
    }

    // Closes the case's Lua state (the engine goes with the pool) and installs a new engine.
    void restartEngine()
    {
        lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
        lantern::CCPoolManager::sharedPoolManager()->pop();
        m_engine = lantern::CCLuaEngine::defaultEngine();
        lantern::CCScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
        registerTestBindings(L());
    }

    lantern::CCLuaEngine* engine() { return m_engine; }
    lantern::CCLuaStack* stack() { return m_engine->getScriptStack(); }
    lua_State* L() { return stack()->getLuaState(); }
    int top() { return lua_gettop(L()); }

    // Runs the code, which must succeed, and stores the named global function as a handler.
    int handlerFrom(const std::string& code, const char* functionName)
    {
        EXPECT_EQ(runLua(L(), code), "");
        return refGlobalFunction(L(), functionName);
    }

    std::string global(const char* name) { return luaGlobal(L(), name); }

private:
    lantern::CCLuaEngine* m_engine = nullptr;
};

// The engine fixture with a Lua handler, recorder(), that records every call as
// "arg1|arg2|..." in the global list calls and returns the global answer. Objects show as
// their type (and tag), tables as their array part joined by commas.
class LuaRecorderTest : public LuaEngineTest
{
protected:
    void SetUp() override
    {
        LuaEngineTest::SetUp();
        m_recorder = handlerFrom(kRecorder, "record");
    }

    int recorder() const { return m_recorder; }

    // The calls so far, joined by ';'.
    std::string calls()
    {
        EXPECT_EQ(runLua(L(), "joined = table.concat(calls, ';')"), "");
        return global("joined");
    }

    // What the recorder returns from now on, as a Lua expression.
    void answer(const char* value) { ASSERT_EQ(runLua(L(), std::string("answer = ") + value), ""); }

private:
    static constexpr const char* kRecorder =
        "calls = {}; answer = nil;"
        "function describe(v)"
        " if type(v) == 'table' then local parts = {} for i = 1, #v do parts[i] = tostring(v[i]) end"
        "  return '{' .. table.concat(parts, ',') .. '}' end"
        " if type(v) ~= 'userdata' then return tostring(v) end"
        " local text = tolua.type(v) if v.getTag then text = text .. ':' .. v:getTag() end return text end;"
        "function record(...) local parts = {} for i = 1, select('#', ...) do parts[i] = describe((select(i, ...))) end"
        " calls[#calls + 1] = table.concat(parts, '|'); return answer end";

    int m_recorder = 0;
};

}

#endif
