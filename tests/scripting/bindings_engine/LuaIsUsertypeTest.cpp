// The generated bindings' type test gives tolua_isusertype's answer and error record for
// every kind of value, with the type sets read from a full registration.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "LuaBindingSupport.h"
#include "LuaFileFixture.h"
#include "LuaLantern.h"
#include "lua.hpp"

using lantern_test::LuaFileTest;

namespace {

const char* const kTypeNames[] = {
    "CCNode", "const CCNode", "CCLayerColor", "CCLayer", "CCSprite", "CCObject",
    "CCPoint", "const CCPoint", "CCRGBAProtocol", "NoSuchType",
};
const size_t kTypeCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);

const char* const kValues[] = {
    "node", "layer", "point", "inherited", "nil", "1", "-2.5", "'text'", "'10'", "' 0x1F '", "'1e3x'",
    "'inf'", "true", "{}", "print", "coroutine.create(print)", "io.stdout", "CCNode", "CCPoint",
};

// Stand-ins the type tests box but never read: no engine object outlives the state.
char s_node;
char s_layer;

// A Lua environment built as the host builds it, with its own numbering of type names, and
// the globals node (a CCNode), layer (a CCLayerColor), point and inherited (a table that
// inherits from node).
class OwnState
{
public:
    OwnState() : m_state(luaL_newstate())
    {
        luaL_openlibs(m_state);
        tolua_Lantern_open(m_state);
        toluafix_open(m_state);
        lantern::lua_binding::luaIndexUsertypes(m_state, kTypeNames, kTypeCount);
        tolua_pushusertype(m_state, &s_node, "CCNode");
        lua_setglobal(m_state, "node");
        tolua_pushusertype(m_state, &s_layer, "CCLayerColor");
        lua_setglobal(m_state, "layer");
        m_ready = luaL_dostring(m_state, "point = ccp(1, 2) inherited = {} tolua.inherit(inherited, node)") == 0;
    }
    ~OwnState() { lua_close(m_state); }
    OwnState(const OwnState&) = delete;
    OwnState& operator=(const OwnState&) = delete;

    lua_State* get() const { return m_state; }
    bool ready() const { return m_ready; }

private:
    lua_State* m_state;
    bool m_ready = false;
};

struct Answer
{
    int result = 0;
    tolua_Error error = {};
};

std::string describe(const Answer& answer)
{
    if (answer.result)
        return "accepted";
    return "refused at " + std::to_string(answer.error.index) + " array " + std::to_string(answer.error.array) +
           " type " + (answer.error.type ? answer.error.type : "(null)");
}

}

TEST_F(LuaFileTest, UsertypeTestAnswersAsToluaForEveryValueAndType)
{
    OwnState own;
    lua_State* L = own.get();
    ASSERT_TRUE(own.ready());
    for (const char* value : kValues) {
        const std::string push = std::string("return ") + value;
        ASSERT_EQ(luaL_dostring(L, push.c_str()), 0) << value;
        const int index = lua_gettop(L);
        for (size_t type = 0; type < kTypeCount; ++type) {
            for (int optional = 0; optional <= 1; ++optional) {
                Answer fast;
                Answer tolua;
                fast.result = lantern::lua_binding::luaIsUsertype(L, index, type, kTypeNames[type], optional,
                                                                  &fast.error);
                tolua.result = tolua_isusertype(L, index, kTypeNames[type], optional, &tolua.error);
                EXPECT_EQ(describe(fast), describe(tolua)) << value << " as " << kTypeNames[type];
                // An absent argument: only optional ones pass.
                fast.result = lantern::lua_binding::luaIsUsertype(L, index + 1, type, kTypeNames[type], optional,
                                                                  &fast.error);
                tolua.result = tolua_isusertype(L, index + 1, kTypeNames[type], optional, &tolua.error);
                EXPECT_EQ(describe(fast), describe(tolua)) << "nothing as " << kTypeNames[type];
                // A value parameter: nil is refused as a value before the type is asked.
                for (const int at : {index, index + 1}) {
                    fast.result = lantern::lua_binding::luaIsValueUsertype(L, at, type, kTypeNames[type], optional,
                                                                           &fast.error);
                    tolua.result = !tolua_isvaluenil(L, at, &tolua.error) &&
                                   tolua_isusertype(L, at, kTypeNames[type], optional, &tolua.error);
                    EXPECT_EQ(describe(fast), describe(tolua)) << value << " at " << at << " as value "
                                                               << kTypeNames[type];
                }
            }
        }
        // What a passing test leaves for the conversion is what tolua converts.
        lantern::lua_binding::LuaSeenUsertype seen = {};
        tolua_Error error = {};
        // (a table instance passes without a box: its conversion is tolua's)
        if (lantern::lua_binding::luaIsUsertypeSeen(L, index, 0, "CCNode", 0, &error, &seen) && seen.box) {
            EXPECT_EQ(*static_cast<void**>(seen.box), tolua_tousertype(L, index, nullptr)) << value;
        }
        if (tolua_isusertype(L, index, "CCPoint", 0, &error)) {
            EXPECT_EQ(lantern::lua_binding::luaToUsertype(L, index), tolua_tousertype(L, index, nullptr)) << value;
        }
        lua_settop(L, index - 1);
    }
}

TEST_F(LuaFileTest, NumberTestsReadWhatToluaReads)
{
    OwnState own;
    lua_State* L = own.get();
    ASSERT_TRUE(own.ready());
    const lua_Number fallback = 7;
    for (const char* value : kValues) {
        const std::string push = std::string("return ") + value;
        ASSERT_EQ(luaL_dostring(L, push.c_str()), 0) << value;
        const int index = lua_gettop(L);
        // The value, then nothing past it.
        for (const int at : {index, index + 1}) {
            Answer fast;
            Answer tolua;
            lua_Number read = -1;
            fast.result = lantern::lua_binding::luaIsNumberRead(L, at, &fast.error, &read);
            tolua.result = tolua_isnumber(L, at, 0, &tolua.error);
            EXPECT_EQ(describe(fast), describe(tolua)) << value << " at " << at;
            if (fast.result) {
                EXPECT_EQ(read, lua_tonumber(L, at)) << value;
            }
            read = -1;
            fast.result = lantern::lua_binding::luaIsNumberOr(L, at, fallback, &fast.error, &read);
            tolua.result = tolua_isnumber(L, at, 1, &tolua.error);
            EXPECT_EQ(describe(fast), describe(tolua)) << value << " at " << at << ", optional";
            if (fast.result) {
                EXPECT_EQ(read, tolua_tonumber(L, at, fallback)) << value << ", optional";
            }
        }
        lua_settop(L, index - 1);
    }
}

TEST_F(LuaFileTest, UsertypeTestAcceptsSubclassesAndTheConstForm)
{
    OwnState own;
    lua_State* L = own.get();
    ASSERT_TRUE(own.ready());
    lua_getglobal(L, "layer");
    // Absolute: tolua's own test misreads relative indexes once it pushes.
    const int index = lua_gettop(L);
    tolua_Error error = {};
    const char* const accepted[] = {"CCLayerColor", "CCLayer", "CCNode", "const CCNode", "CCObject"};
    for (const char* name : accepted) {
        const size_t type = std::find_if(kTypeNames, kTypeNames + kTypeCount,
                                         [&](const char* n) { return strcmp(n, name) == 0; }) -
                            kTypeNames;
        EXPECT_TRUE(lantern::lua_binding::luaIsUsertype(L, index, type, name, 0, &error)) << name;
    }
    EXPECT_FALSE(lantern::lua_binding::luaIsUsertype(L, index, 4, "CCSprite", 0, &error));
    EXPECT_STREQ(error.type, "CCSprite");
}
