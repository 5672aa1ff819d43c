#ifndef LANTERN_LUA_LOADER_H
#define LANTERN_LUA_LOADER_H

// The module loader the Lua stack installs second in package.loaders: require finds a
// script through the file search paths (Documents before the bundle) and reads it
// descrambled when the resource descrambling switch is on.

extern "C" {
#include "lua.h"

// require's searcher: the loaded chunk, or the module name as the searcher's message.
int lantern_lua_loader(lua_State* L);
}

#endif
