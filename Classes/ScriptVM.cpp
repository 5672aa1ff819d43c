/*
 * Wraps one Lua state for the game's calls into scripts. setLuaState binds the state, which every
 * other call needs, and installs GetGlobal. callString and callFunction run code under the
 * ErrorHandle message handler, and each call's StackGuard puts the stack back as it found it.
 * setUserTypePointer publishes a native pointer as a typed global.
 */
#include "ScriptVM.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "platform/CCCommon.h"
#include "LuaBoxes.h"
#include "LuaGlobals.h"
#include "tolua++.h"

namespace {

// Restores the stack top it found, whatever the call left.
class StackGuard
{
public:
    // Remembers the top on entry; the destructor restores it, dropping results and error values on
    // every return path.
    explicit StackGuard(lua_State* L) : m_state(L), m_top(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(m_state, m_top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;
    int top() const { return m_top; }

private:
    lua_State* m_state;
    int m_top;
};

}

void ScriptVM::setLuaState(lua_State* L)
{
    m_state = L;
    // A null state unbinds, so later calls do nothing or return false.
    if (!L)
    {
        return;
    }
    lua_pushcfunction(L, &ScriptVM::GetGlobal);
    lua_setglobal(L, "GetGlobal");
}

void ScriptVM::setUserTypePointer(const char* global, const char* type, void* p)
{
    if (!m_state)
    {
        return;
    }
    StackGuard guard(m_state);
    // Set as the table holds it: a script's _G may refuse names it does not know.
    lua_pushstring(m_state, global);
    lantern::lua_binding::luaPushNativeUsertype(m_state, p, type);
    lua_rawset(m_state, LUA_GLOBALSINDEX);
}

bool ScriptVM::callString(const char* code)
{
    if (!m_state || !code)
    {
        return false;
    }
    StackGuard guard(m_state);
    lua_pushcfunction(m_state, &ScriptVM::ErrorHandle);
    // Pushed before the chunk so its stack index stays fixed for lua_pcall; a load error returns
    // false without a log.
    const int handler = lua_gettop(m_state);
    if (luaL_loadstring(m_state, code) != 0)
    {
        return false;
    }
    return lua_pcall(m_state, 0, LUA_MULTRET, handler) == 0;
}

bool ScriptVM::callFunction(const std::string& name, const std::vector<Argument>& args)
{
    if (!m_state)
    {
        return false;
    }
    StackGuard guard(m_state);
    // Room for the handler, the function and every argument.
    if (!lua_checkstack(m_state, static_cast<int>(args.size()) + 2))
    {
        lantern::CCLog("[LUA ERROR] %s: too many arguments", name.c_str());
        return false;
    }
    lua_pushcfunction(m_state, &ScriptVM::ErrorHandle);
    const int handler = lua_gettop(m_state);
    lantern::lua_binding::luaPushGlobal(m_state, name.c_str());
    if (!lua_isfunction(m_state, -1))
    {
        lantern::CCLog("[LUA ERROR] %s is not a function: the call is dropped", name.c_str());
        return false;
    }
    for (const Argument& arg : args)
    {
        if (arg.isNumber)
        {
            lua_pushnumber(m_state, arg.number);
        }
        else
        {
            // Length-counted, so text with zero bytes passes whole.
            lua_pushlstring(m_state, arg.text.data(), arg.text.size());
        }
    }
    if (lua_pcall(m_state, static_cast<int>(args.size()), 0, handler) != 0)
    {
        // Through ErrorHandle this is the traceback text when debug.traceback exists.
        const char* message = lua_tostring(m_state, -1);
        lantern::CCLog("[LUA ERROR] %s: %s", name.c_str(), message ? message : "(no message)");
        return false;
    }
    return true;
}

int ScriptVM::GetGlobal(lua_State* L)
{
    const int type = lua_type(L, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
    {
        lua_pushnil(L);
        return 1;
    }
    // lua_tostring turns a number key into its text, so 5 reads the global named "5".
    lua_getglobal(L, lua_tostring(L, 1));
    return 1;
}

int ScriptVM::ErrorHandle(lua_State* L)
{
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 2);
        return 1;
    }
    // Traces the error message from level 2, past this handler; without debug.traceback the
    // message is returned unchanged.
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}
