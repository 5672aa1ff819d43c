#ifndef LANTERN_LUA_LUABOXES_H
#define LANTERN_LUA_LUABOXES_H

// The userdata of every native address that Lua sees, kept where no script reaches them.
//
// tolua keeps one userdata per address and root class in a "box" table stored as the field
// "tolua_ubox" of every class table, and trusts what it finds there on every push: a script
// could put anything in it or take entries out. Here the boxes are taken out of the class
// tables as soon as the classes are registered and kept in the registry, and every push goes
// through luaPushUsertype, which reads only them.
//
// A box holds its userdata weakly, and Lua drops a userdata from it as soon as the userdata
// was unreachable once, even when a finalizer of the script then keeps it. The userdata of
// what may go away on its own (an engine object, a part of one, what the engine owns) is
// therefore also tracked under the object's Lua id or the address, with weak keys, which
// keep it for as long as it lives: when the object goes, each of them reads as a null self.

#include "tolua++.h"

namespace lantern {
namespace lua_binding {

// Takes the box table of every class registered so far out of its class table (classes of a
// later module share the box of the classes they derive from, as tolua shares it). Once a
// module's classes are all registered; classes adopted before stay as they are.
void luaAdoptBoxes(lua_State* L);

// Pushes the box table of the class table at the index; nil for a table no class owns.
void luaPushBox(lua_State* L, int metatable);

// Pushes the userdata of the address as the type: the one its box holds (given the type when
// the type lies below its class, as tolua's push does), else a new one without a peer. A null
// address pushes nil; so does a type no binding registered (with one log line). A new one for
// an address whose value has a userdata tracked already (one that a script's finalizer kept
// after Lua dropped it from its box) is tracked along, and keeps the value from Lua's
// collector as that one does (luaShareCollection).
void luaPushUsertype(lua_State* L, void* pointer, const char* type);

// luaPushUsertype for an engine object known by its Lua id, or a part of one: its userdata are
// tracked under the id.
void luaPushObjectUsertype(lua_State* L, void* pointer, const char* type, int luaId);

// luaPushUsertype for what the engine owns and may delete (a singleton, a member of another
// object): its userdata are tracked under the address of the owner (the pointer itself, by
// default; the whole object, for the part a second base makes up).
void luaPushNativeUsertype(lua_State* L, void* pointer, const char* type, void* owner = nullptr);

// Tracks the userdata at the index, a value's, under the address it holds: every userdata of
// the value reads as a null self once the value is deleted (luaForgetAddress).
void luaTrackValueUserdata(lua_State* L, int index);

// The userdata at the index reads as a null self, and leaves its box if it stands there.
void luaClearUserdata(lua_State* L, int index);

// The object with the Lua id is gone: every userdata tracked under it reads as a null self
// and leaves its box.
void luaForgetObjectUserdata(lua_State* L, int luaId);

// What the engine owned at the address is gone: as luaForgetObjectUserdata.
void luaForgetAddress(lua_State* L, void* address);

// Before the state closes: every userdata in a box or tracked reads as a null self.
void luaForgetEveryUserdata(lua_State* L);

}  // namespace lua_binding
}  // namespace lantern

#endif
