#ifndef LANTERN_TEST_LUAENGINEFIXTURE_H
#define LANTERN_TEST_LUAENGINEFIXTURE_H

// A fresh director and a fresh Lua engine, installed as the script engine with the test
// bindings registered, for each case; the engine is removed (closing its Lua state) first
// at the end, so objects that outlive it no longer reach Lua.

#include "CCLuaEngine.h"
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

}

#endif
