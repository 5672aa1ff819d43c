#ifndef TALVOK_LUAGAMEMODULES_H
#define TALVOK_LUAGAMEMODULES_H

// The game's two generated script modules: the game module (the game manager, the network
// client, the platform helper) and the extension module (containers, the tick action, the
// dispatcher's handlers, the platform events). Opened once by GameManager::setLuaState.

#include "tolua++.h"

TOLUA_API int tolua__open(lua_State* tolua_S);
TOLUA_API int tolua_OrvaneExtension_open(lua_State* tolua_S);

#endif
