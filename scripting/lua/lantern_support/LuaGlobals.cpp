#include "LuaGlobals.h"

#include <string>

#include "LuaBindingSupport.h"
#include "platform/CCCommon.h"

namespace lantern {
namespace lua_binding {

namespace {

const char* const kTracebackFunction = "__G__TRACKBACK__";

// Reads the global named by its one argument, through _G's metatable.
int readGlobal(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, lua_tostring(L, 1));
    return 1;
}

}  // namespace

void luaPushRawGlobal(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

void luaPushGlobal(lua_State* L, const char* name)
{
    luaPushRawGlobal(L, name);
    if (!lua_isnil(L, -1) || !lua_getmetatable(L, LUA_GLOBALSINDEX))
        return;
    // Only a global the table lacks goes through its metatable, in a call of its own.
    lua_pop(L, 2);
    lua_pushcfunction(L, readGlobal);
    lua_pushstring(L, name);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        luaLogUnhandledError(L);
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

void luaLogUnhandledError(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    std::string line = "[LUA ERROR] ";
    line += message ? message : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    CCLuaLog(line.c_str());
}

int luaInsertTraceback(lua_State* L, int funcIndex)
{
    funcIndex = luaAbsoluteIndex(L, funcIndex);
    luaPushRawGlobal(L, kTracebackFunction);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    lua_insert(L, funcIndex);
    return funcIndex;
}

}  // namespace lua_binding
}  // namespace lantern
