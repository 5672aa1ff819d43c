/*
 * Retains Lua functions for the bridge by keeping two registry tables: one maps each function to
 * its id, the other maps each id to a count that each retain adds one to. A function seen before
 * keeps its id; a new one gets the next value of s_newFunctionId.
 */
#include "CCLuaBridge.h"

#include "LuaBindingSupport.h"

NS_CC_BEGIN

lua_State* CCLuaBridge::s_luaState = nullptr;
int CCLuaBridge::s_newFunctionId = 0;

int CCLuaBridge::retainLuaFunction(lua_State* L, int functionIndex, int* retainCountReturn)
{
    lua_binding::luaPushRegistryTable(L, LUA_BRIDGE_REGISTRY_FUNCTION, nullptr);
    lua_binding::luaPushRegistryTable(L, LUA_BRIDGE_REGISTRY_RETAIN, nullptr);
    // Both tables now lie above the function.
    const int function = functionIndex - 2;

    lua_pushvalue(L, function);
    lua_rawget(L, -3);
    int id;
    if (lua_isnumber(L, -1))
    {
        id = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    else
    {
        lua_pop(L, 1);
        id = ++s_newFunctionId;
        lua_pushvalue(L, function);
        lua_pushinteger(L, id);
        // The function table now sits at -4, under the key and value being stored.
        lua_rawset(L, -4);
    }

    lua_pushinteger(L, id);
    lua_rawget(L, -2);
    // No count yet gives 1; a function already retained twice gives 3.
    const int retainCount = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) + 1 : 1;
    lua_pop(L, 1);
    lua_pushinteger(L, id);
    lua_pushinteger(L, retainCount);
    lua_rawset(L, -3);

    // The two tables are popped, leaving the stack as the caller had it.
    lua_pop(L, 2);
    if (retainCountReturn)
    {
        *retainCountReturn = retainCount;
    }
    return id;
}

NS_CC_END
