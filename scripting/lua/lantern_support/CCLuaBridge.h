#ifndef LANTERN_CCLUABRIDGE_H
#define LANTERN_CCLUABRIDGE_H

// Lua functions the static-method bridge hands to native code, kept under bridge ids in
// two registry tables: function -> id, and id -> retain count. The same function keeps
// its id; nothing lets a function go, so it lives as long as the Lua state.

extern "C" {
#include "lua.h"
}

#include "CCPlatformMacros.h"

#define LUA_BRIDGE_REGISTRY_FUNCTION "lua_bridge_function_id"
#define LUA_BRIDGE_REGISTRY_RETAIN "lua_bridge_function_id_retain"

NS_CC_BEGIN

class CC_DLL CCLuaBridge
{
public:
    // Retains the function at functionIndex (relative to the top: negative) and returns its
    // bridge id (the first is 1); the new retain count goes to retainCountReturn when given.
    static int retainLuaFunction(lua_State* L, int functionIndex, int* retainCountReturn);

    // The state the bridge was opened in.
    static lua_State* s_luaState;
    // The last bridge id given out; ids are never reused.
    static int s_newFunctionId;
};

NS_CC_END

#endif
