#ifndef TALVOK_TEST_GAMETESTFIXTURE_H
#define TALVOK_TEST_GAMETESTFIXTURE_H

// A fresh director and Lua engine with the game manager started on it as the application
// delegate starts it (state handed over, modules opened, initlize), the recording platform
// layer in place; at the end the manager is ended before the engine goes.

#include <string>

#include <gtest/gtest.h>

#include "CCLuaEngine.h"
#include "FakePlatform.h"
#include "GameManager.h"
#include "support/SceneTestFixture.h"

namespace lantern_test {

class GameTest : public SceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    lantern::CCLuaEngine* engine() { return m_engine; }
    lua_State* L() { return m_engine->getScriptStack()->getLuaState(); }
    GameManager& manager() { return GameManager::GetSingleton(); }

    // Runs the chunk; "" on success, else the error text.
    std::string run(const std::string& code);
    // The value of a Lua expression as tostring gives it ("error: ..." when it raises).
    std::string eval(const std::string& expression);

private:
    lantern::CCLuaEngine* m_engine = nullptr;
    FakePlatform m_platform;
};

// Takes every queued platform event, as "id:text" each.
std::vector<std::string> takePlatformEvents();

}

#endif
