#ifndef LANTERN_LUA_LUAFINALIZERS_H
#define LANTERN_LUA_LUAFINALIZERS_H

// The scripts' own finalizers (a newproxy whose metatable has __gc), run where a handler
// could run and never inside the collector.
//
// Lua calls a finalizer at whatever allocation its collector steps at: in the middle of an
// engine object's destruction, or of a loop over a node's children, and this LuaJIT passes a
// finalizer's error on to that allocation, which ends the client. So a proxy's metatable is
// the host's own: getmetatable gives the script a stand-in table, whose entries the host's
// events forward to, and whose __gc the host queues when Lua finalizes the proxy and calls,
// in protected mode, at the next call into Lua (and after a script's collectgarbage, and
// before its newproxy makes a proxy), with the collector held as Lua holds it while a finalizer
// runs. No class table takes a __gc either: a script's assignment or rawset of one is refused.

#include "tolua++.h"

namespace lantern {
namespace lua_binding {

// Puts newproxy, collectgarbage and rawset in place of Lua's, once per state.
void luaGuardFinalizers(lua_State* L);

// rawset and the class events refuse "__gc" on the class table at the index.
void luaRefuseFinalizersOn(lua_State* L, int classTable);

// Whether storing the key at keyIndex in the table at tableIndex is refused: "__gc" on a
// class table.
bool luaRefusesField(lua_State* L, int tableIndex, int keyIndex);

// Runs the finalizers queued so far, each in protected mode (an error goes to the log), and
// those queued while they run; does nothing while they run already. Cheap when none is queued.
// The collector does no step while one runs, unless it collects, and steps between two, as
// Lua's does, once the heap passes what its pause allows; what no step paid for is charged
// once they ran. The proxies those steps finalize wait for the next call. One the script
// stopped stays stopped. What a finalizer does to the collector lasts while it runs, as in Lua.
// A chain of finalizers each making the next ends at a bounded depth, with one line; past a
// bounded number of finalizers made by the run's finalizers the rest wait for the next call,
// which runs them first.
void luaRunPendingFinalizers(lua_State* L);

// The state closes: the queued finalizers run now, those waiting included, and each one
// lua_close finalizes runs at once, in protected mode.
void luaRunFinalizersAtOnce(lua_State* L);

// Whether the queue runs now: a finalizer, or the host between two.
bool luaRunningFinalizers(lua_State* L);

}  // namespace lua_binding
}  // namespace lantern

#endif
