#include "LuaFinalizers.h"

#include <algorithm>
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
// Those of them made by finalizers that wait for the next run, the same way.
const char kWaitingKey = 0;
// true while the queue runs.
const char kRunningKey = 0;
// true once the state closes: no later run comes.
const char kClosingKey = 0;
// true while the script keeps the collector stopped (collectgarbage('stop') until 'restart'),
// outside the finalizers: what one does to the collector lasts while it runs, as in Lua.
const char kScriptStoppedKey = 0;
// true while the queue runs with the collector held.
const char kHoldingKey = 0;
// true while the collector steps between two of the queue's finalizers; and the proxies those
// steps finalized, which wait for the next call (as those it finalizes after the run do).
const char kSteppingKey = 0;
const char kSteppedKey = 0;
// The class tables that take no __gc (weak keys), shared with the guarded rawset.
const char kRefusingKey = 0;
// The proxies made by the finalizers of the queue's current run, with their lineage (weak
// keys), and the lineage of the finalizer that runs now.
const char kMadeKey = 0;
const char kLineageKey = 0;
// How many descendants of each finalizer with some still to run were let in.
const char kDescendantsKey = 0;
// true once the collector found a descendant of a family that was let in to the full.
const char kFamilyCutKey = 0;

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
// Finalizers made by the finalizers of one run that it runs: a chain's worth, and one more for
// each finalizer of generation 0 it ran (each may leave a temporary that its collection
// finalized). The rest wait, in order, for the next run, which runs every one of them before
// its own: a deferral, never a drop, so a steady load drains and finalizers each making two
// successors and collecting spread over the calls.
const int kChainedFinalizersPerRun = kDeepestFinalizerChain;
// How many descendants of one finalizer of generation 0 (at any depth) run or wait: past them
// the rest are left out, so that finalizers each making two successors and collecting end.
const int kMostDescendants = 10000;

const char* const kFinalizerKey = "__gc";

// Proxies queued in every state and not run yet: a call into Lua looks at its queue only
// when there may be one.
int s_queued = 0;

// Makes the guarded functions from Lua's own, captured before any script runs: given the
// queueing __gc, the proxy dresser, the queue's runner, the note of a script's collection, the
// refusing table and the note of a proxy made, it returns the new newproxy, collectgarbage and
// rawset.
const char* const kGuardMaker = R"(
local newproxy, getmetatable, setmetatable, rawget, rawset, rawequal, type, error, pairs, format, collect =
  newproxy, getmetatable, setmetatable, rawget, rawset, rawequal, type, error, pairs, string.format, collectgarbage
return function(queue, dress, runPending, collected, refusing, noteMade)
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
    -- where the queue is fed, it drains: a load that makes proxies runs their finalizers as it goes
    runPending()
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
    collected(option)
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

// How many descendants of the family were let in.
lua_Number descendantsOf(lua_State* L, lua_Number family)
{
    pushRecord(L, kDescendantsKey, false);
    lua_pushnumber(L, family);
    lua_rawget(L, -2);
    const lua_Number descendants = lua_tonumber(L, -1);
    lua_pop(L, 2);
    return descendants;
}

// Whether the proxy of the lineage is one more descendant of a family let in to the full: not
// queued, so that the proxies such finalizers make go with their next collection, not with
// the run.
bool familyFull(lua_State* L, lua_Number lineage)
{
    return generationOf(lineage) > 0 && descendantsOf(L, familyOf(lineage)) >= kMostDescendants;
}

// __gc of the host's proxies: queued, and run at once while the state closes (unless the
// queue runs already: a finalizer's collection, which the run goes on with).
int queueFinalizer(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    if (flagged(L, kSteppingKey)) {
        // run in this call, a successor its maker just armed would run one generation deeper
        // at each step, and a sentinel would run until its chain is cut off
        pushRecord(L, kSteppedKey, false);
        appendEntry(L, lua_gettop(L), 1, 0);
        lua_pop(L, 1);
        ++s_queued;
        return 0;
    }
    const lua_Number lineage = queuedLineage(L, 1);
    if (familyFull(L, lineage)) {
        setFlag(L, kFamilyCutKey, true);
        return 0;
    }
    pushRecord(L, kQueueKey, false);
    appendEntry(L, lua_gettop(L), 1, lineage);
    lua_pop(L, 1);
    ++s_queued;
    if (flagged(L, kClosingKey))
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

// The bytes Lua holds.
double heapBytes(lua_State* L)
{
    return lua_gc(L, LUA_GCCOUNT, 0) * 1024.0 + lua_gc(L, LUA_GCCOUNTB, 0);
}

// The collector's pause, in percent of the heap a cycle leaves.
int collectorPause(lua_State* L)
{
    const int pause = lua_gc(L, LUA_GCSETPAUSE, 200);
    lua_gc(L, LUA_GCSETPAUSE, pause);
    return pause;
}

// Steps the held collector for the bytes allocated and holds it again; true when a cycle ended.
bool stepHeldCollector(lua_State* L, double allocated)
{
    const bool ended = lua_gc(L, LUA_GCSTEP, static_cast<int>(std::min(allocated / 1024, 1e9))) != 0;
    lua_gc(L, LUA_GCSTOP, 0);
    return ended;
}

// One run of the queue: how many finalizers its finalizers made it may still run, those that
// wait for the next run, what it told, and how far the collector it holds may fall behind.
struct QueueRun
{
    bool closing = false;
    // whether the collector steps between finalizers, the heap past which it does, and the
    // heap up to which it paid for what the finalizers allocated
    bool pacing = false;
    double stepAbove = 0;
    double paidUpTo = 0;
    lua_Number allowance = kChainedFinalizersPerRun;
    int waitingList = 0;  // stack index: nil until one waits
    int waiting = 0;
    bool toldDepth = false;
    bool toldFamily = false;
};

QueueRun startRun(lua_State* L, bool pacing)
{
    QueueRun run;
    run.closing = flagged(L, kClosingKey);
    run.pacing = pacing;
    if (pacing) {
        run.paidUpTo = heapBytes(L);
        run.stepAbove = run.paidUpTo * collectorPause(L) / 100;
    }
    lua_pushnil(L);
    run.waitingList = lua_gettop(L);
    return run;
}

// Between two finalizers, as Lua between its own: once the heap passes what the collector's
// pause allows, the collector steps for what the finalizers allocated since it last did, so a
// run's peak is about one finalizer's garbage, not all of theirs. A cycle that ends there
// starts a new pause from the heap it leaves.
void stepBetweenFinalizers(lua_State* L, QueueRun& run)
{
    if (!run.pacing)
        return;
    const double heap = heapBytes(L);
    const double allocated = heap - run.paidUpTo;
    if (heap <= run.stepAbove || allocated < 1024)
        return;
    setFlag(L, kSteppingKey, true);
    const bool ended = stepHeldCollector(L, allocated);
    setFlag(L, kSteppingKey, false);
    run.paidUpTo = heapBytes(L);
    if (ended)
        run.stepAbove = run.paidUpTo * collectorPause(L) / 100;
}

void runWithLineage(lua_State* L, QueueRun& run, int proxy, lua_Number lineage)
{
    setNumber(L, kLineageKey, lineage);
    runFinalizer(L, proxy);
    stepBetweenFinalizers(L, run);
}

// A finalizer made by a finalizer of this run and let in: runs while the run's allowance lasts,
// else waits for the next run; while the state closes, with no next run, it runs.
void runOrHoldBack(lua_State* L, QueueRun& run, int proxy, lua_Number lineage)
{
    if (run.closing || run.allowance >= 1) {
        --run.allowance;
        runWithLineage(L, run, proxy, lineage);
        return;
    }
    if (lua_isnil(L, run.waitingList)) {
        lua_newtable(L);
        lua_replace(L, run.waitingList);
    }
    appendEntry(L, run.waitingList, proxy, lineage);
    ++run.waiting;
}

// One that waited: runs first in the next run, beside its allowance, so that none waits twice.
void runWaitingEntry(lua_State* L, QueueRun& run, int proxy, lua_Number lineage)
{
    runWithLineage(L, run, proxy, lineage);
}

void tellFamilyCut(QueueRun& run)
{
    if (run.toldFamily)
        return;
    run.toldFamily = true;
    CCLog("[LUA ERROR] a finalizer failed: too many finalizers made by one finalizer and those it made (%d); "
          "the rest are left out",
          kMostDescendants);
}

// Whether the family may have one more of its descendants run.
bool letIn(lua_State* L, QueueRun& run, lua_Number family)
{
    const lua_Number descendants = descendantsOf(L, family);
    if (descendants >= kMostDescendants) {
        tellFamilyCut(run);
        return false;
    }
    pushRecord(L, kDescendantsKey, false);
    lua_pushnumber(L, family);
    lua_pushnumber(L, descendants + 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return true;
}

// A proxy just taken from the queue: one of generation 0 starts a family and widens the
// run's allowance; one made by a finalizer runs unless its chain is too deep or its family
// too large.
void runQueuedEntry(lua_State* L, QueueRun& run, int proxy, lua_Number lineage)
{
    const int generation = generationOf(lineage);
    if (generation == 0) {
        ++run.allowance;
        runWithLineage(L, run, proxy, ++s_lastFamily * kGenerations);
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
        // the list holds none that ran: a collection while the rest run frees them
        lua_pushnil(L);
        lua_rawseti(L, list, 2 * i + 1);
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

// The queue is empty: those that wait lead the next run, then those the run's steps found,
// and its chains start afresh.
void finishRun(lua_State* L, QueueRun& run)
{
    pushStatic(L, kQueueKey);
    pushRegistered(L, kSteppedKey);
    lua_rawset(L, LUA_REGISTRYINDEX);
    pushStatic(L, kSteppedKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    if (flagged(L, kFamilyCutKey)) {
        setFlag(L, kFamilyCutKey, false);
        tellFamilyCut(run);
    }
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

// collected(option): after a script's collectgarbage. What it queued runs now. Inside a
// finalizer the collector is held again, whatever it did: Lua puts its collector back after
// each finalizer, so a finalizer that stops it stops nothing after it returns.
int collected(lua_State* L)
{
    if (luaRunningFinalizers(L)) {
        if (flagged(L, kHoldingKey))
            lua_gc(L, LUA_GCSTOP, 0);
        return 0;
    }
    // this LuaJIT's full collection and step restart a stopped collector, as 'restart' does
    const char* option = lua_isnoneornil(L, 1) ? "collect" : lua_tostring(L, 1);
    if (option && strcmp(option, "stop") == 0)
        setFlag(L, kScriptStoppedKey, true);
    else if (option && (strcmp(option, "restart") == 0 || strcmp(option, "collect") == 0 ||
                        strcmp(option, "step") == 0))
        setFlag(L, kScriptStoppedKey, false);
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
    lua_pushcfunction(L, collected);
    lua_pushvalue(L, top + 1);
    lua_pushcfunction(L, noteMade);
    if (lua_pcall(L, 6, 3, 0) != 0) {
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
    // The collector holds while a finalizer runs, as Lua's does: else the finalizers'
    // allocations drive it through the queued proxies still to run, whose finalizers hold what
    // they reach, a cycle ends counting all of it live, and its pause lets the next batch grow
    // larger still (the heap grew without bound). It steps between two finalizers, and what no
    // step paid for is charged to it after the run, as Lua charges a finalizer's. One the
    // script stopped holds too (a finalizer's collection would restart it) and stays stopped.
    const bool hold = !flagged(L, kClosingKey);
    const bool stopped = flagged(L, kScriptStoppedKey);
    if (hold) {
        lua_gc(L, LUA_GCSTOP, 0);
        setFlag(L, kHoldingKey, true);
    }
    const int top = lua_gettop(L);
    QueueRun run = startRun(L, hold && !stopped);
    // those that waited first, then what the collector queued
    runList(L, run, kWaitingKey, runWaitingEntry);
    while (runList(L, run, kQueueKey, runQueuedEntry)) {
    }
    finishRun(L, run);
    lua_settop(L, top);
    setFlag(L, kRunningKey, false);
    setFlag(L, kHoldingKey, false);
    if (hold && !stopped) {
        lua_gc(L, LUA_GCRESTART, 0);
        const double allocated = heapBytes(L) - run.paidUpTo;
        if (allocated >= 1024)
            lua_gc(L, LUA_GCSTEP, static_cast<int>(std::min(allocated / 1024, 1e9)));
    }
}

void luaRunFinalizersAtOnce(lua_State* L)
{
    setFlag(L, kClosingKey, true);
    luaRunPendingFinalizers(L);
}

bool luaRunningFinalizers(lua_State* L)
{
    return flagged(L, kRunningKey);
}

}  // namespace lua_binding
}  // namespace lantern
