#ifndef LANTERN_LUALANTERN_H
#define LANTERN_LUALANTERN_H

// The engine's generated script API: one registration function that the Lua stack calls
// while it builds the Lua environment, before the host's own tables.

#include "tolua++.h"

TOLUA_API int tolua_Lantern_open(lua_State* tolua_S);

#endif
