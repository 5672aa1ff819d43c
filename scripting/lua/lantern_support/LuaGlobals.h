#ifndef LANTERN_LUA_LUAGLOBALS_H
#define LANTERN_LUA_LUAGLOBALS_H

// The host's reads of Lua globals from native code, outside any protected call: none of
// them may raise, or the state would panic and end the client. A script whose _G raises
// on undefined names (the usual "strict" idiom) and defines no traceback handler is the
// case in point.

#include "tolua++.h"

namespace lantern {
namespace lua_binding {

// Pushes the global's value as the globals table itself holds it, never through _G's
// metatable; nil when there is none.
void luaPushRawGlobal(lua_State* L, const char* name);

// Pushes the global's value as a script reads it (through _G's metatable), read in
// protected mode: nil, with the error in the log as a Lua error, when the read raises.
void luaPushGlobal(lua_State* L, const char* name);

// Logs the error message on top of the stack (left there) as "[LUA ERROR] ...", whatever
// the debug switch says: an error that no handler saw must not vanish.
void luaLogUnhandledError(lua_State* L);

// Puts the scripts' traceback handler "__G__TRACKBACK__" (read raw) just below the
// function at funcIndex, for lua_pcall; its absolute index, or 0 when there is none.
int luaInsertTraceback(lua_State* L, int funcIndex);

}  // namespace lua_binding
}  // namespace lantern

#endif
