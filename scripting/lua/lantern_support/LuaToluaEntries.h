#ifndef LANTERN_LUA_TOLUAENTRIES_H
#define LANTERN_LUA_TOLUAENTRIES_H

// tolua's own entries as scripts reach them: the functions of the tolua table and the
// events of every class table (each class table is its class's metatable). Each checks
// its arguments before the runtime's own function runs, so a wrong call raises a Lua error
// or does nothing instead of reading a number as a table or a box: tolua.inherit and
// tolua.setpeer take a table, CCNode.__gc a boxed object, CCNode.__newindex three values.
// tolua.takeownership hands the collector only what the script made with new, and only its
// own class's collector frees it, when Lua collects it (LuaCollection.h); no class table
// carries a __gc. No event walks a chain of class tables that a script made loop (a Lua
// error says so instead).

#include "tolua++.h"

namespace lantern {
namespace lua_binding {

// Puts the checks in place for every type registered so far, and takes tolua's boxes and
// collectors out of the scripts' reach; call at the end of each module's registration.
// Entries already checked stay as they are.
void luaGuardToluaEntries(lua_State* L);

// The value at the index was made by the script with new (or released from the collector
// by tolua.releaseownership): the one kind tolua.takeownership hands to the collector.
void luaMarkScriptMade(lua_State* L, int index);

}  // namespace lua_binding
}  // namespace lantern

#endif
