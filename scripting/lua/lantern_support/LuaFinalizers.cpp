#include "LuaFinalizers.h"

#include <cstring>

#include "LuaBindingSupport.h"
#include "platform/CCCommon.h"

namespace lantern {
namespace lua_binding {

namespace {

// Registry keys whose addresses are the keys.
// The proxies Lua finalized whose script finalizer has not run yet, in order.
const char kQueueKey = 0;
// true while the queue runs, or once the state closes.
const char kRunningKey = 0;
const char kClosingKey = 0;
// The class tables that take no __gc (weak keys), shared with the guarded rawset.
const char kRefusingKey = 0;
// The proxies made by the finalizers of the queue's current run (weak keys).
const char kChainKey = 0;

// Finalizers made by the finalizers of one run of the queue run at most this many times in
// it. A finalizer that makes its successor and collects would chain for ever, each run
// finalizing the next, where plain LuaJIT nests the runs and ends them with "stack overflow";
// 200 is Lua's own limit on calls nested from C. A proxy made there whose finalizer waits for a
// later run (one that only makes the next) runs then as any other.
const int kMostChainedFinalizers = 200;

const char* const kFinalizerKey = "__gc";

// Proxies queued in every state and not run yet: a call into Lua looks at its queue only
// when there may be one.
int s_queued = 0;

// Makes the guarded functions from Lua's own, captured before any script runs: given the
// queueing __gc, the queue's runner and the refusing table, it returns the new newproxy,
// collectgarbage and rawset.
const char* const kGuardMaker = R"(
local newproxy, getmetatable, setmetatable, rawget, rawset, rawequal, type, error, pairs, format, collect =
  newproxy, getmetatable, setmetatable, rawget, rawset, rawequal, type, error, pairs, string.format, collectgarbage
return function(queue, runPending, refusing, noteMade)
  -- The stand-ins getmetatable gives for the host's proxies.
  local standIns = setmetatable({}, {__mode = 'k'})
  local function standInOf(v)
    if type(v) == 'userdata' then
      local s = getmetatable(v)
      if standIns[s] then return s end
    end
  end
  local function entry(v, event)
    local s = standInOf(v)
    return s and rawget(s, event)
  end
  local function unary(event, what)
    return function(p)
      local h = entry(p, event)
      if h == nil then error('attempt to ' .. what .. ' a userdata value', 2) end
      return h(p, p)
    end
  end
  local function binary(event, what)
    return function(a, b)
      local h = entry(a, event)
      if h == nil then h = entry(b, event) end
      if h == nil then error('attempt to ' .. what .. ' a userdata value', 2) end
      return h(a, b)
    end
  end
  local function compare(event)
    return function(a, b)
      local h = entry(a, event)
      if h == nil or not rawequal(h, entry(b, event)) then
        if event == '__eq' then return false end
        error('attempt to compare two userdata values', 2)
      end
      return h(a, b)
    end
  end
  local events = {
    __index = function(p, k)
      local h = entry(p, '__index')
      if h == nil then error('attempt to index a userdata value', 2) end
      if type(h) == 'function' then return h(p, k) end
      return h[k]
    end,
    __newindex = function(p, k, v)
      local h = entry(p, '__newindex')
      if h == nil then error('attempt to index a userdata value', 2) end
      if type(h) == 'function' then return h(p, k, v) end
      h[k] = v
    end,
    __call = function(p, ...)
      local h = entry(p, '__call')
      if h == nil then error('attempt to call a userdata value', 2) end
      return h(p, ...)
    end,
    __tostring = function(p)
      local h = entry(p, '__tostring')
      if h == nil then return format('userdata: %p', p) end
      return h(p)
    end,
    __len = unary('__len', 'get length of'),
    __unm = unary('__unm', 'perform arithmetic on'),
    __add = binary('__add', 'perform arithmetic on'),
    __sub = binary('__sub', 'perform arithmetic on'),
    __mul = binary('__mul', 'perform arithmetic on'),
    __div = binary('__div', 'perform arithmetic on'),
    __mod = binary('__mod', 'perform arithmetic on'),
    __pow = binary('__pow', 'perform arithmetic on'),
    __concat = binary('__concat', 'concatenate'),
    __eq = compare('__eq'),
    __lt = compare('__lt'),
    __le = compare('__le'),
  }
  local function guardedNewproxy(arg)
    if arg ~= true then return newproxy(arg) end
    local p = newproxy(true)
    local m = getmetatable(p)
    local s = {}
    standIns[s] = true
    for event, f in pairs(events) do rawset(m, event, f) end
    rawset(m, '__gc', queue)
    rawset(m, '__metatable', s)
    noteMade(p)
    return p
  end
  local function guardedCollect(option, argument)
    local result = collect(option, argument)
    runPending()
    return result
  end
  local function guardedRawset(t, k, v)
    if k == '__gc' and v ~= nil and refusing[t] then error('a class table takes no __gc', 2) end
    return rawset(t, k, v)
  end
  return guardedNewproxy, guardedCollect, guardedRawset
end
)";

void pushStatic(lua_State* L, const char& key)
{
    lua_pushlightuserdata(L, const_cast<char*>(&key));
}

bool flagged(lua_State* L, const char& key)
{
    pushStatic(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool set = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return set;
}

void setFlag(lua_State* L, const char& key, bool set)
{
    pushStatic(L, key);
    lua_pushboolean(L, set);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void pushRecord(lua_State* L, const char& key, bool weakKeys)
{
    luaPushPrivateTable(L, &key, weakKeys ? "k" : nullptr);
}

// Calls the script's finalizer of the proxy at the index (its stand-in's __gc, if any) in
// protected mode.
void runFinalizer(lua_State* L, int proxy)
{
    if (!lua_getmetatable(L, proxy))
        return;
    lua_pushstring(L, "__metatable");
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "__gc");
        lua_rawget(L, -2);
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, proxy);
            if (lua_pcall(L, 1, 0, 0) != 0) {
                CCLog("[LUA ERROR] a finalizer failed: %s",
                      lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no message)");
                lua_pop(L, 1);
            }
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 2);
}

// __gc of the host's proxies: queued, and run at once while the state closes (unless the
// queue runs already: a finalizer's collection, which the run goes on with).
int queueFinalizer(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    pushRecord(L, kQueueKey, false);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
    lua_pop(L, 1);
    ++s_queued;
    if (flagged(L, kClosingKey))
        luaRunPendingFinalizers(L);
    return 0;
}

// Called by newproxy for each proxy it gives a finalizer: one made while the queue runs is
// part of that run's chain.
int noteMade(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA || !flagged(L, kRunningKey))
        return 0;
    pushRecord(L, kChainKey, true);
    lua_pushvalue(L, 1);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 0;
}

// Whether the weak-keyed record under the key holds the value at the index (absolute).
bool recordHolds(lua_State* L, const char& key, int index)
{
    pushRecord(L, key, true);
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    const bool held = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return held;
}

int runPending(lua_State* L)
{
    luaRunPendingFinalizers(L);
    return 0;
}

// Puts the global, read from the table on top, in _G raw.
void setRawGlobal(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace

void luaGuardFinalizers(lua_State* L)
{
    const int top = lua_gettop(L);
    pushRecord(L, kRefusingKey, true);
    if (luaL_loadbuffer(L, kGuardMaker, strlen(kGuardMaker), "=finalizer guard") != 0 ||
        lua_pcall(L, 0, 1, 0) != 0) {
        CCLog("Lua: the finalizer guard could not be made: %s", lua_tostring(L, -1));
        lua_settop(L, top);
        return;
    }
    lua_pushcfunction(L, queueFinalizer);
    lua_pushcfunction(L, runPending);
    lua_pushvalue(L, top + 1);
    lua_pushcfunction(L, noteMade);
    if (lua_pcall(L, 4, 3, 0) != 0) {
        CCLog("Lua: the finalizer guard could not be made: %s", lua_tostring(L, -1));
        lua_settop(L, top);
        return;
    }
    setRawGlobal(L, "rawset");
    setRawGlobal(L, "collectgarbage");
    setRawGlobal(L, "newproxy");
    lua_settop(L, top);
}

void luaRefuseFinalizersOn(lua_State* L, int classTable)
{
    classTable = luaAbsoluteIndex(L, classTable);
    pushRecord(L, kRefusingKey, true);
    lua_pushvalue(L, classTable);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

bool luaRefusesField(lua_State* L, int tableIndex, int keyIndex)
{
    if (lua_type(L, keyIndex) != LUA_TSTRING)
        return false;
    size_t length = 0;
    const char* key = lua_tolstring(L, keyIndex, &length);
    if (length != strlen(kFinalizerKey) || memcmp(key, kFinalizerKey, length) != 0)
        return false;
    tableIndex = luaAbsoluteIndex(L, tableIndex);
    return recordHolds(L, kRefusingKey, tableIndex);
}

void luaRunPendingFinalizers(lua_State* L)
{
    if (s_queued <= 0 || flagged(L, kRunningKey))
        return;
    setFlag(L, kRunningKey, true);
    const int top = lua_gettop(L);
    int chained = 0;
    for (;;) {
        pushRecord(L, kQueueKey, false);
        const int count = static_cast<int>(lua_objlen(L, -1));
        if (count == 0)
            break;
        // Finalizers queued while these run wait in a new queue.
        pushStatic(L, kQueueKey);
        lua_newtable(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
        s_queued -= count;
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, top + 1, i);
            const int proxy = lua_gettop(L);
            // made by a finalizer of this run: a link of a chain
            if (!recordHolds(L, kChainKey, proxy) || ++chained <= kMostChainedFinalizers)
                runFinalizer(L, proxy);
            else if (chained == kMostChainedFinalizers + 1)
                CCLog("[LUA ERROR] a finalizer failed: stack overflow (finalizers made by finalizers ran %d times "
                      "in one call; the rest of their chain is left out)",
                      kMostChainedFinalizers);
            lua_pop(L, 1);
        }
        lua_settop(L, top);
    }
    // the next run's chain starts afresh
    pushStatic(L, kChainKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
    setFlag(L, kRunningKey, false);
}

void luaRunFinalizersAtOnce(lua_State* L)
{
    luaRunPendingFinalizers(L);
    setFlag(L, kClosingKey, true);
}

}  // namespace lua_binding
}  // namespace lantern
