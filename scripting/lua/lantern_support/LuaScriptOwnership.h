#ifndef LANTERN_LUA_SCRIPTOWNERSHIP_H
#define LANTERN_LUA_SCRIPTOWNERSHIP_H

// The references to engine objects that scripts own: the retains they made, one for each
// object they made with new, one for each copy they asked for. A script gives back only
// those, so a release, a delete or a collector from Lua never frees an object that the
// engine still holds. Also the second-base parts of objects that Lua holds on their own
// (node.__CCRGBAProtocol__), which read as a null self once their object is gone.
//
// The record lives in the Lua registry, keyed by the object's Lua id, and the host drops
// an object's entries when it is told that the object is destroyed.

#include "tolua++.h"

namespace lantern {

class CCObject;

namespace lua_binding {

// The script takes one more reference to the object (it gets a Lua id if it has none).
void luaTakeReference(lua_State* L, CCObject* object);
// How many references to the object the script owns.
unsigned int luaOwnedReferences(lua_State* L, CCObject* object);
// Gives one owned reference back by releasing it; false, with nothing changed, when the
// script owns none.
bool luaGiveBackReference(lua_State* L, CCObject* object);
// Gives every owned reference back; the object survives as long as the engine holds it.
void luaGiveBackAllReferences(lua_State* L, CCObject* object);

// Before the state closes: runs the finalizers the script's proxies queued, then gives back
// what its collectors would (one reference for each object the script made with new_local
// and still owns) after every userdata reads as a null self, engine object or not. lua_close
// runs collectors, and a script's own finalizers, in an order of its own, what the engine
// owned may be gone already, and nobody tells Lua of an object destroyed while it closes.
void luaLetGoBeforeClose(lua_State* L);
// An engine object's init builds on a fresh object: run on a live one it lets go of what
// the object still uses. new marks its object as not yet initialised; the first init claims
// the mark, and any init on an object without it (one that create made, or one initialised
// already) is refused with one log line naming the call (label, "CCControlButton:init").
void luaMarkUninitialised(lua_State* L, CCObject* object);
bool luaClaimFirstInit(lua_State* L, CCObject* object, const char* label);

// Pushes the part of an object that a second base makes up (not the object's own
// address), recorded so that it reads as a null self once the object is destroyed.
void luaPushObjectPart(lua_State* L, CCObject* owner, void* part, const char* type);

// The host is told that the object with this Lua id is destroyed: drops its references and
// its init mark (toluafix_remove_ccobject_by_refid clears its userdata and its parts).
void luaForgetObject(lua_State* L, int luaId);

// The bound retain, release, autorelease and copy of CCObject. A release or autorelease
// beyond what the script owns raises a Lua error and changes nothing.
int luaRetain(lua_State* L, CCObject* self);
int luaRelease(lua_State* L, CCObject* self);
int luaAutorelease(lua_State* L, CCObject* self);
int luaCopy(lua_State* L, CCObject* self);

}  // namespace lua_binding
}  // namespace lantern

#endif
