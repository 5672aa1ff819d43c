#ifndef LANTERN_TEST_LUABINDINGFIXTURE_H
#define LANTERN_TEST_LUABINDINGFIXTURE_H

// A fresh director and Lua engine (with the generated engine API) per case, installed as
// the script engine so destroyed objects clear their Lua userdata, and helpers that run
// Lua and read what it returns.

#include <string>

#include "CCLuaEngine.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/SceneTestFixture.h"

namespace lantern_test {

inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// One Lua expression and the text its value gives.
struct LuaCase
{
    const char* expression;
    const char* result;
};

// One Lua chunk that must fail and a part of the error text it gives.
struct LuaFailure
{
    const char* code;
    const char* error;
};

class LuaBindingTest : public SceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    lua_State* L() { return m_engine->getScriptStack()->getLuaState(); }

    // Runs the chunk in protected mode: empty on success, else the error text.
    std::string run(const std::string& code);
    // Evaluates one expression; the result as tostring gives it ("nil" for none).
    std::string eval(const std::string& expression);
    double number(const std::string& expression);
    // Each expression of the table gives its result.
    template <size_t N>
    void expectResults(const LuaCase (&cases)[N])
    {
        for (const LuaCase& c : cases)
            EXPECT_EQ(eval(c.expression), c.result) << c.expression;
    }
    // The error text of a chunk that must fail.
    std::string failure(const std::string& code);
    // Each chunk of the table fails with its error.
    template <size_t N>
    void expectFailures(const LuaFailure (&cases)[N])
    {
        for (const LuaFailure& c : cases) {
            const std::string error = failure(c.code);
            EXPECT_TRUE(contains(error, c.error)) << c.code << ": " << error;
        }
    }
    // Expects the chunk to fail with the "#ferror" message of the Lua name.
    void expectRefused(const std::string& code, const std::string& luaName);

    // A new Lua engine in place of the case's, as SetUp makes it.
    void restartEngine();

    // Sets a global to the object, pushed with its Lua id like the bindings do.
    void setGlobalObject(const char* name, lantern::CCObject* object, const char* type);
    // Whether Lua frees the value of the expression: it lives in its userdata's own block,
    // or is registered with the runtime for collection.
    bool collected(const std::string& expression);
    // The engine object held by the global's userdata (null when none or cleared).
    lantern::CCObject* objectNamed(const char* name);

private:
    lantern::CCLuaEngine* m_engine = nullptr;
};

}

#endif
