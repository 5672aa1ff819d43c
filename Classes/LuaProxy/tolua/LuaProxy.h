#ifndef TALVOK_LUAPROXY_H
#define TALVOK_LUAPROXY_H

// The scripts' layout module: the CCBProxy class with its methods, copyAssetFileToData,
// touchedNodesChild, the platform and GL constants scripts branch on, and the type names
// "CCBAnimationManager", "LuaEventHandler" and "CCBFile" (no methods), which nothing else
// registers and without which those values could not reach Lua.

struct lua_State;

// Opens the module in the state; 1.
int luaopen_LuaProxy(lua_State* L);

#endif
