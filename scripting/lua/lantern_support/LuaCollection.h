#ifndef LANTERN_LUA_LUACOLLECTION_H
#define LANTERN_LUA_LUACOLLECTION_H

// What Lua frees when it collects a userdata: a value it owns, the one reference of an engine
// object its new_local made.
//
// The class tables carry no finalizer (a script can write any field of a class table, and
// whatever stands under "__gc" would run at some allocation of the engine's). A userdata that
// Lua owns has instead a hidden companion, held by nothing but a weak-keyed table under the
// userdata: Lua finalizes the companion once the userdata and everything that kept it (the
// views into its value) are gone, and the companion runs the collector of the userdata's class
// as recorded when the class was registered, never what a class table's ".collector" holds by
// then. A script can not reach a companion, so no call of its own frees a value under a view.

#include <vector>

#include "tolua++.h"

namespace lantern {
namespace lua_binding {

// Records the collector (".collector") of every class registered so far, before any script
// runs; classes recorded before stay as they are.
void luaRecordCollectors(lua_State* L);

// Lua frees the value of the userdata at the index with the collector (a bound class's
// collector, which checks luaCollecting) once it collects the userdata. An engine object is
// given back only while it lives under the Lua id it has now. False, with nothing changed,
// for anything but a live boxed value, or one that is collected already.
bool luaCollectWith(lua_State* L, int index, lua_CFunction collector);

// A second userdata of a value that Lua collects (made for its address once Lua dropped the
// first from its box while a script's finalizer kept it) keeps the value as the first does:
// the value is freed once every userdata of it is gone. Nothing for anything else.
void luaShareCollection(lua_State* L, int index);

// luaCollectWith with the collector recorded for the userdata's class; false as well when its
// class has none: a value is never freed by a deallocator that is not its class's.
bool luaCollectAsItsClass(lua_State* L, int index);

// Whether Lua frees the value of the userdata at the index when it collects the userdata.
bool luaIsCollected(lua_State* L, int index);

// Lua no longer frees the value of the userdata at the index (deleted, or given back to the
// script); false when it did not.
bool luaStopCollecting(lua_State* L, int index);

// For a collector: whether Lua collects the value at index 1 now. A script's call of a
// collector (a class table's ".collector") gets false: nothing may be freed then.
bool luaCollecting(lua_State* L);

// The Lua ids of the live engine objects whose one reference a collector would give back
// when Lua collects them, each taken out of the collection (the state is about to close).
std::vector<int> luaTakeCollectedObjectIds(lua_State* L);

// A collector that deletes the value as T: for values the bindings copy into Lua.
template <typename T>
int luaCollectValue(lua_State* L)
{
    if (luaCollecting(L))
        delete *static_cast<T**>(lua_touserdata(L, 1));
    return 0;
}

}  // namespace lua_binding
}  // namespace lantern

#endif
