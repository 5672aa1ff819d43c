/*
 * Builds the game fixture in a fixed order: headless GL first, then stale platform events drained,
 * the default Lua engine registered, and its state handed to the manager before initlize. TearDown
 * ends the manager before it removes the engine. run and eval execute Lua text on that state and
 * restore the stack top afterwards, so repeated calls leave no values behind.
 */
#include "GameTestFixture.h"

extern "C" {
#include "lauxlib.h"
}

#include "TalvokPlatform.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/HeadlessGL.h"

namespace lantern_test {

void GameTest::SetUp()
{
    SceneTest::SetUp();
    ASSERT_TRUE(HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
    // Drains events left by earlier tests, so a test sees only the events it causes.
    takePlatformEvents();
    m_engine = lantern::CCLuaEngine::defaultEngine();
    lantern::CCScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
    manager().setLuaState(L());
    manager().initlize();
}

void GameTest::TearDown()
{
    manager().end();
    lantern::CCScriptEngineManager::sharedManager()->removeScriptEngine();
    takePlatformEvents();
    SceneTest::TearDown();
}

std::string GameTest::run(const std::string& code)
{
    lua_State* state = L();
    const int top = lua_gettop(state);
    std::string error;
    if (luaL_loadstring(state, code.c_str()) != 0 || lua_pcall(state, 0, 0, 0) != 0)
    {
        // After a load or runtime failure the error value is on the stack top. When that value is
        // not a string, lua_tostring gives null, hence the fallback.
        const char* text = lua_tostring(state, -1);
        error = text ? text : "(error without text)";
    }
    lua_settop(state, top);
    return error;
}

std::string GameTest::eval(const std::string& expression)
{
    lua_State* state = L();
    const int top = lua_gettop(state);
    std::string text;
    // Wrapping the expression in tostring makes any result printable, e.g. "#log" gives "1" and a
    // nil value gives "nil".
    const std::string chunk = "return tostring(" + expression + ")";
    if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0)
    {
        const char* error = lua_tostring(state, -1);
        text = std::string("error: ") + (error ? error : "");
    }
    else
    {
        text = lua_tostring(state, -1);
    }
    lua_settop(state, top);
    return text;
}

std::vector<std::string> takePlatformEvents()
{
    std::vector<std::string> events;
    // GetCurrentEvent hands back the same record each time, so its fields are copied into the
    // string at once.
    while (PlatformEventInfo* event = TalvokPlatform::GetCurrentEvent())
    {
        events.push_back(std::to_string(event->eventType) + ":" + event->paramCode);
    }
    return events;
}

}
