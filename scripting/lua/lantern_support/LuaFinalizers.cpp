#include "LuaFinalizers.h"

#include <cmath>
#include <cstring>

#include "LuaBindingSupport.h"
#include "platform/CCCommon.h"

namespace lantern {
namespace lua_binding {

namespace {

// Registry keys whose addresses are the keys.
// The proxies Lua finalized whose script finalizer has not run yet, in order, each followed by
// its lineage (below).
const char kQueueKey = 0;
// Those of them made by finalizers that wait for a later run, the same way.
const char kWaitingKey = 0;
// true while the queue runs.
const char kRunningKey = 0;
// Once the state closes: how many more finalizers made by finalizers it may run, and whether
// it told of leaving the rest out.
const char kClosingKey = 0;
const char kClosingToldKey = 0;
// The class tables that take no __gc (weak keys), shared with the guarded rawset.
const char kRefusingKey = 0;
// The proxies made by the finalizers of the queue's current run, with their lineage (weak
// keys), and the lineage of the finalizer that runs now.
const char kMadeKey = 0;
const char kLineageKey = 0;
// How many descendants of each finalizer with some still to run were let in.
const char kDescendantsKey = 0;

// A proxy's lineage is its generation (0, or one more than that of the finalizer that made it
// in the current run) and the finalizer of generation 0 it descends from, in one number.
constexpr double kGenerations = 256;

// How deep a chain of finalizers, each made by the one before, runs. Plain LuaJIT runs a
// finalizer that makes its successor and collects nested, and ends the chain with "stack
// overflow"; the queue runs such a chain one link after another, so it counts how deep each
// link was made. 200 is Lua's own limit on calls nested from C. A proxy made in a run and
// finalized after it starts afresh in a later run, as a finalizer that only makes the next
// does in plain LuaJIT.
const int kDeepestFinalizerChain = 200;
static_assert(kDeepestFinalizerChain + 1 < kGenerations, "a generation fits its lineage");
// Finalizers made by finalizers that one run runs: a chain's worth, and one more for each
// other finalizer it ran (each may leave a temporary that its collection finalized). The rest
// wait, in order, for the next runs, so that finalizers each making two successors and
// collecting end every call.
const int kChainedFinalizersPerRun = kDeepestFinalizerChain;
// How many descendants of one finalizer of generation 0 (at any depth) run: past them the
// rest are left out, so that such finalizers end.
const int kMostDescendants = 10000;
// The most that wait at once, of all finalizers: past them the newest are left out.
const int kMostWaitingFinalizers = 10000;

const char* const kFinalizerKey = "__gc";

// Proxies queued in every state and not run yet: a call into Lua looks at its queue only
// when there may be one.
int s_queued = 0;

// Makes the guarded functions from Lua's own, captured before any script runs: given the
// queueing __gc, the proxy dresser, the queue's runner, the refusing table and the note of a
// proxy made, it returns the new newproxy, collectgarbage and rawset.
const char* const kGuardMaker = R"(
local newproxy, getmetatable, setmetatable, rawget, rawset, rawequal, type, error, pairs, format, collect =
  newproxy, getmetatable, setmetatable, rawget, rawset, rawequal, type, error, pairs, string.format, collectgarbage
return function(queue, dress, runPending, refusing, noteMade)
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
    __gc = queue,
  }
  local function guardedNewproxy(arg)
    if arg ~= true then
      local p = newproxy(arg)
      -- one sharing a proxy's metatable is finalized through the queue too
      if standInOf(arg) then noteMade(p) end
      return p
    end
    local p = newproxy(true)
    local s = {}
    standIns[s] = true
    dress(getmetatable(p), s, p, events)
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

// Pushes the number under the key, or nil when there is none.
void pushRegistered(lua_State* L, const char& key)
{
    pushStatic(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void setNumber(lua_State* L, const char& key, lua_Number value)
{
    pushStatic(L, key);
    lua_pushnumber(L, value);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool closing(lua_State* L)
{
    pushRegistered(L, kClosingKey);
    const bool set = lua_isnumber(L, -1) != 0;
    lua_pop(L, 1);
    return set;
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

// A finalizer of generation 0 that runs is the first of a family of its own.
lua_Number s_lastFamily = 0;

lua_Number familyOf(lua_Number lineage)
{
    return std::floor(lineage / kGenerations);
}

int generationOf(lua_Number lineage)
{
    return static_cast<int>(lineage - familyOf(lineage) * kGenerations);
}

// Appends the proxy at the index and its lineage to the list at the index (both absolute).
void appendEntry(lua_State* L, int list, int proxy, lua_Number lineage)
{
    const int count = static_cast<int>(lua_objlen(L, list));
    lua_pushvalue(L, proxy);
    lua_rawseti(L, list, count + 1);
    lua_pushnumber(L, lineage);
    lua_rawseti(L, list, count + 2);
}

// The lineage of the proxy at the index (absolute) as it is queued: the one a finalizer of the
// current run gave it, else generation 0.
lua_Number queuedLineage(lua_State* L, int proxy)
{
    if (!flagged(L, kRunningKey))
        return 0;
    pushRegistered(L, kMadeKey);
    lua_Number lineage = 0;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, proxy);
        lua_rawget(L, -2);
        lineage = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return lineage;
}

// __gc of the host's proxies: queued, and run at once while the state closes (unless the
// queue runs already: a finalizer's collection, which the run goes on with).
int queueFinalizer(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    const lua_Number lineage = queuedLineage(L, 1);
    pushRecord(L, kQueueKey, false);
    appendEntry(L, lua_gettop(L), 1, lineage);
    lua_pop(L, 1);
    ++s_queued;
    if (closing(L))
        luaRunPendingFinalizers(L);
    return 0;
}

// Called by newproxy for each proxy it gives a finalizer: one made while the queue runs is of
// the family of the finalizer that made it, a generation below.
int noteMade(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA || !flagged(L, kRunningKey))
        return 0;
    pushRegistered(L, kLineageKey);
    const lua_Number lineage = lua_tonumber(L, -1) + 1;
    lua_pop(L, 1);
    pushRecord(L, kMadeKey, true);
    lua_pushvalue(L, 1);
    lua_pushnumber(L, lineage);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 0;
}

// dress(metatable, standIn, proxy, events): gives a new proxy's metatable the host's events
// (the queueing __gc among them) and the stand-in getmetatable shows, in one call: the
// collector running at every call collects once for it, not once for each event.
int dressProxy(lua_State* L)
{
    if (!lua_istable(L, 1) || !lua_istable(L, 2) || !lua_istable(L, 4))
        return 0;
    lua_pushnil(L);
    while (lua_next(L, 4)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, 1);
    }
    lua_pushstring(L, "__metatable");
    lua_pushvalue(L, 2);
    lua_rawset(L, 1);
    lua_settop(L, 3);
    lua_remove(L, 1);
    lua_remove(L, 1);
    return noteMade(L);
}

// One run of the queue: how many finalizers made by finalizers it may still run, those that
// wait for the next run, and what it told.
struct QueueRun
{
    bool closing = false;
    lua_Number allowance = kChainedFinalizersPerRun;
    int waitingList = 0;  // stack index: nil until one waits
    int waiting = 0;
    bool toldDepth = false;
    bool toldFamily = false;
    bool toldWaiting = false;
};

// A run while the state closes goes on with what the close's runs before it left.
QueueRun startRun(lua_State* L)
{
    QueueRun run;
    pushRegistered(L, kClosingKey);
    if (lua_isnumber(L, -1)) {
        run.closing = true;
        run.allowance = lua_tonumber(L, -1);
        run.toldWaiting = flagged(L, kClosingToldKey);
    }
    lua_pop(L, 1);
    lua_pushnil(L);
    run.waitingList = lua_gettop(L);
    return run;
}

void runWithLineage(lua_State* L, int proxy, lua_Number lineage)
{
    setNumber(L, kLineageKey, lineage);
    runFinalizer(L, proxy);
}

// A finalizer made by a finalizer and let in: runs while the run's allowance lasts, else
// waits for the next run; left out while the state closes (no next run) or when too many
// wait.
void runOrHoldBack(lua_State* L, QueueRun& run, int proxy, lua_Number lineage)
{
    if (run.allowance >= 1) {
        --run.allowance;
        runWithLineage(L, proxy, lineage);
        return;
    }
    if (!run.closing && run.waiting < kMostWaitingFinalizers) {
        if (lua_isnil(L, run.waitingList)) {
            lua_newtable(L);
            lua_replace(L, run.waitingList);
        }
        appendEntry(L, run.waitingList, proxy, lineage);
        ++run.waiting;
        return;
    }
    if (run.toldWaiting)
        return;
    run.toldWaiting = true;
    if (run.closing)
        CCLog("[LUA ERROR] a finalizer failed: too many finalizers made by finalizers while the state closes "
              "(%d beyond one for each other finalizer and those waiting); the rest are left out",
              kChainedFinalizersPerRun);
    else
        CCLog("[LUA ERROR] a finalizer failed: too many finalizers made by finalizers wait for a later call "
              "(%d); the newest are left out",
              kMostWaitingFinalizers);
}

// Whether the family may have one more of its descendants run.
bool letIn(lua_State* L, QueueRun& run, lua_Number family)
{
    pushRecord(L, kDescendantsKey, false);
    lua_pushnumber(L, family);
    lua_rawget(L, -2);
    const lua_Number descendants = lua_tonumber(L, -1);
    lua_pop(L, 1);
    const bool room = descendants < kMostDescendants;
    if (room) {
        lua_pushnumber(L, family);
        lua_pushnumber(L, descendants + 1);
        lua_rawset(L, -3);
    } else if (!run.toldFamily) {
        run.toldFamily = true;
        CCLog("[LUA ERROR] a finalizer failed: too many finalizers made by one finalizer and those it made (%d); "
              "the rest are left out",
              kMostDescendants);
    }
    lua_pop(L, 1);
    return room;
}

// A proxy just taken from the queue: one of generation 0 starts a family and widens the
// run's allowance; one made by a finalizer runs unless its chain is too deep or its family
// too large.
void runQueuedEntry(lua_State* L, QueueRun& run, int proxy, lua_Number lineage)
{
    const int generation = generationOf(lineage);
    if (generation == 0) {
        ++run.allowance;
        runWithLineage(L, proxy, ++s_lastFamily * kGenerations);
        return;
    }
    if (generation > kDeepestFinalizerChain) {
        if (!run.toldDepth)
            CCLog("[LUA ERROR] a finalizer failed: stack overflow (a chain of finalizers, each made by the one "
                  "before, went %d deep; the rest of it is left out)",
                  kDeepestFinalizerChain);
        run.toldDepth = true;
        return;
    }
    if (letIn(L, run, familyOf(lineage)))
        runOrHoldBack(L, run, proxy, lineage);
}

// Takes the list under the key out of the registry and runs each of its entries with the
// function; false when it held none.
bool runList(lua_State* L, QueueRun& run, const char& key,
             void (*runEntry)(lua_State*, QueueRun&, int, lua_Number))
{
    pushRegistered(L, key);
    const int list = lua_gettop(L);
    const int count = lua_istable(L, list) ? static_cast<int>(lua_objlen(L, list)) / 2 : 0;
    if (count > 0) {
        pushStatic(L, key);
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
        s_queued -= count;
    }
    for (int i = 0; i < count; ++i) {
        lua_rawgeti(L, list, 2 * i + 1);
        lua_rawgeti(L, list, 2 * i + 2);
        const lua_Number lineage = lua_tonumber(L, -1);
        lua_pop(L, 1);
        runEntry(L, run, lua_gettop(L), lineage);
        lua_settop(L, list);
    }
    lua_settop(L, run.waitingList);
    return count > 0;
}

// Keeps the counts of the families that still wait, and those alone.
void keepWaitingFamilies(lua_State* L, const QueueRun& run)
{
    if (run.waiting == 0) {
        pushStatic(L, kDescendantsKey);
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
        return;
    }
    pushRecord(L, kDescendantsKey, false);
    const int counts = lua_gettop(L);
    lua_newtable(L);
    const int kept = lua_gettop(L);
    for (int i = 0; i < run.waiting; ++i) {
        lua_rawgeti(L, run.waitingList, 2 * i + 2);
        const lua_Number family = familyOf(lua_tonumber(L, -1));
        lua_pop(L, 1);
        lua_pushnumber(L, family);
        lua_pushnumber(L, family);
        lua_rawget(L, counts);
        lua_rawset(L, kept);
    }
    pushStatic(L, kDescendantsKey);
    lua_pushvalue(L, kept);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pop(L, 2);
}

// The queue is empty: those that wait lead the next run, and its chains start afresh.
void finishRun(lua_State* L, const QueueRun& run)
{
    if (run.waiting > 0) {
        pushStatic(L, kWaitingKey);
        lua_pushvalue(L, run.waitingList);
        lua_rawset(L, LUA_REGISTRYINDEX);
        s_queued += run.waiting;
    }
    keepWaitingFamilies(L, run);
    pushStatic(L, kMadeKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    if (run.closing) {
        setNumber(L, kClosingKey, run.allowance);
        setFlag(L, kClosingToldKey, run.toldWaiting);
    }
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
    lua_pushcfunction(L, dressProxy);
    lua_pushcfunction(L, runPending);
    lua_pushvalue(L, top + 1);
    lua_pushcfunction(L, noteMade);
    if (lua_pcall(L, 5, 3, 0) != 0) {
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
    QueueRun run = startRun(L);
    // those that waited first, then what the collector queued
    runList(L, run, kWaitingKey, runOrHoldBack);
    while (runList(L, run, kQueueKey, runQueuedEntry)) {
    }
    finishRun(L, run);
    lua_settop(L, top);
    setFlag(L, kRunningKey, false);
}

void luaRunFinalizersAtOnce(lua_State* L)
{
    // No later run comes: what waits runs now, beside a run's allowance.
    pushRegistered(L, kWaitingKey);
    const lua_Number waiting = lua_istable(L, -1) ? static_cast<lua_Number>(lua_objlen(L, -1) / 2) : 0;
    lua_pop(L, 1);
    setNumber(L, kClosingKey, kChainedFinalizersPerRun + waiting);
    luaRunPendingFinalizers(L);
}

}  // namespace lua_binding
}  // namespace lantern
