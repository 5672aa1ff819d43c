#include "LuaToluaEntries.h"

#include "LuaBindingSupport.h"
#include "LuaBoxes.h"
#include "LuaCollection.h"
#include "LuaEngineClasses.h"
#include "LuaFinalizers.h"
#include "platform/CCCommon.h"

namespace lantern {
namespace lua_binding {

namespace {

// Userdata -> true for the values the script made with new; weak keys.
const char* const kScriptMadeKey = "lantern_script_made";
// The table of setters that tolua keeps in a class table, for its static variables.
const char* const kToluaSettersKey = ".set";
// No class table carries a finalizer (see LuaFinalizers.h).
const char* const kFinalizerKey = "__gc";

// The events of a class table besides __index, __newindex and __gc.
const char* const kChainEvents[] = {"__add", "__sub", "__mul", "__div", "__lt", "__le", "__eq", "__call"};

// The registered type name of the boxed object at the index: a full userdata holding a
// pointer, with a metatable that tolua registered. Null for anything else.
const char* boxType(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*) || !lua_getmetatable(L, index))
        return nullptr;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    lua_pop(L, 1);  // the registry keeps the string
    return name;
}

void* boxedPointer(lua_State* L, int index)
{
    return *static_cast<void**>(lua_touserdata(L, index));
}

// A class table is its class's metatable, registered under the class's name.
bool isClassTable(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return false;
    lua_pushvalue(L, index);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool registered = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    return registered;
}

// Calls the runtime's function (upvalue 1) with the whole stack as its arguments; returns
// its results.
int callOriginal(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// callOriginal, then luaNotePeer on the first argument, kept past the call: the call may
// have given it a peer table.
int callOriginalNotingPeer(lua_State* L)
{
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    for (int i = 1; i <= arguments; ++i)
        lua_pushvalue(L, i);
    lua_call(L, arguments, LUA_MULTRET);
    luaNotePeer(L, arguments + 1);
    return lua_gettop(L) - arguments - 1;
}

bool isScriptMade(lua_State* L, int index)
{
    luaPushRegistryTable(L, kScriptMadeKey, "k");
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    const bool made = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return made;
}

void setScriptMade(lua_State* L, int index, bool made)
{
    luaPushRegistryTable(L, kScriptMadeKey, "k");
    lua_pushvalue(L, index);
    if (made)
        lua_pushboolean(L, 1);
    else
        lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// A new field on a table whose metatable is a class table (a class table itself, below
// its root): the table's own setter for the name, else the field, stored in the table.
// tolua's own event hands a table on to its metatable's metatable's event, which for any
// class below a root is the same event on the same table again, without end.
int storeInTable(lua_State* L)
{
    if (!lua_isnil(L, 3) && luaRefusesField(L, 1, 2))
        return luaL_error(L, "a class table takes no __gc");
    lua_pushstring(L, kToluaSettersKey);
    lua_rawget(L, 1);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (lua_iscfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 3);
            lua_call(L, 2, 0);
            return 0;
        }
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

// __newindex: tolua's reads three values, the first a table or a userdata.
int guardedNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    const int type = lua_type(L, 1);
    if (type == LUA_TTABLE)
        return storeInTable(L);
    if (type != LUA_TUSERDATA)
        return 0;
    if (!luaClassChainEnds(L, 1))
        return luaRaiseClassLoop(L);
    // tolua keeps a field without a setter in the object's peer, made at the first.
    return callOriginalNotingPeer(L);
}

// tolua's operator and call events look for their entry up the chain of their first
// operand's metatables.
int guardedChainEvent(lua_State* L)
{
    if (!luaClassChainEnds(L, 1))
        return luaRaiseClassLoop(L);
    return callOriginal(L);
}

int guardedInherit(lua_State* L)
{
    lua_settop(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    if (isClassTable(L, 1))
        return luaL_argerror(L, 1, "a class table stands for no object");
    if (!lua_isnil(L, 2) && !boxType(L, 2))
        return luaL_argerror(L, 2, "an object expected");
    return callOriginal(L);
}

int guardedSetPeer(lua_State* L)
{
    lua_settop(L, 2);
    if (!boxType(L, 1))
        return luaL_argerror(L, 1, "an object expected");
    if (!lua_isnil(L, 2) && (!lua_istable(L, 2) || isClassTable(L, 2) || luaIsViewHolder(L, 2)))
        return luaL_argerror(L, 2, "a table or nil expected");
    // a view's environment holds its value: only its peer changes
    if (luaIsView(L, 1)) {
        luaSetPeer(L, 1, 2);
        return 0;
    }
    return callOriginalNotingPeer(L);
}

// debug.setfenv gives an object a peer table as tolua.setpeer does (the registry, none).
int guardedSetFenv(lua_State* L)
{
    lua_settop(L, 2);
    if (luaIsViewHolder(L, 2))
        return luaL_argerror(L, 2, "a table other than a view's own expected");
    if (luaIsView(L, 1) && lua_istable(L, 2)) {
        luaSetPeer(L, 1, 2);
        lua_settop(L, 1);
        return 1;
    }
    return callOriginalNotingPeer(L);
}

// debug.getfenv gives a view's peer, or the registry for none, as it does for any object.
int guardedGetFenv(lua_State* L)
{
    lua_settop(L, 1);
    if (!luaIsView(L, 1))
        return callOriginal(L);
    luaPushPeer(L, 1);
    if (lua_isnil(L, -1))
        lua_pushvalue(L, LUA_REGISTRYINDEX);
    return 1;
}

int guardedGetPeer(lua_State* L)
{
    lua_settop(L, 1);
    if (!boxType(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    if (luaIsView(L, 1)) {
        luaPushPeer(L, 1);
        return 1;
    }
    return callOriginal(L);
}

int guardedCast(lua_State* L)
{
    lua_settop(L, 2);
    const char* target = lua_tostring(L, 2);
    if (lua_istable(L, 1)) {
        // A table made with tolua.inherit stands for the object it carries; read it once,
        // so that what is checked is what gets cast.
        lua_getfield(L, 1, ".c_instance");
        lua_replace(L, 1);
    }
    if (!target || !luaCastAllowed(L, 1, target)) {
        lua_pushnil(L);
        return 1;
    }
    // A value that is already of the type stays itself, as one in tolua's box table does;
    // the runtime would push a second userdata at its address that keeps nothing alive.
    if (luaHoldsValueInline(L, 1)) {
        lua_settop(L, 1);
        return 1;
    }
    luaPushCastResult(L, 1, target);
    // Whichever userdata the cast gives, the lookups read the peer it has.
    luaNotePeer(L, -1);
    return 1;
}

int guardedType(lua_State* L)
{
    lua_settop(L, 1);
    return callOriginal(L);
}

// The collector's take or release of a boxed, live object; false for anything else. What the
// script gives the collector is no longer its own to give; what it takes back from the
// collector is. A taken value is freed by its own class's collector, never by another's.
int changeOwnership(lua_State* L, bool toCollector)
{
    lua_settop(L, 1);
    // A value in its userdata's own block goes with the block whoever owns it: only the
    // record of who does changes.
    const bool inlineValue = luaHoldsValueInline(L, 1);
    const bool allowed = (inlineValue || (boxType(L, 1) && boxedPointer(L, 1))) && (!toCollector || isScriptMade(L, 1));
    if (!allowed) {
        if (toCollector)
            CCLog("tolua.takeownership: only a value the script made with new goes to the collector");
        lua_pushboolean(L, 0);
        return 1;
    }
    const bool changed = inlineValue || (toCollector ? luaCollectAsItsClass(L, 1) : luaStopCollecting(L, 1));
    if (changed)
        setScriptMade(L, 1, !toCollector);
    lua_pushboolean(L, changed);
    return 1;
}

// Only a value the script made (and still holds) goes to the collector: anything else is
// the engine's, part of another value, or already collected.
int guardedTakeOwnership(lua_State* L)
{
    return changeOwnership(L, true);
}

int guardedReleaseOwnership(lua_State* L)
{
    return changeOwnership(L, false);
}

// Puts the checked function in place of the runtime's under the name, in the table on top
// of the stack, once.
void guardField(lua_State* L, const char* name, lua_CFunction guard)
{
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    const lua_CFunction current = lua_tocfunction(L, -1);
    if (!current || current == guard) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, guard, 1);
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, -3);
}

// guardField for a built-in function, which is no C function to lua_tocfunction: by name, once.
void guardBuiltIn(lua_State* L, const char* name, lua_CFunction guard)
{
    lua_pushstring(L, name);
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    if (lua_isfunction(L, -1) && lua_tocfunction(L, -1) != guard) {
        lua_pushcclosure(L, guard, 1);
        lua_rawset(L, -3);
    } else {
        lua_pop(L, 2);
    }
}

void guardToluaTable(lua_State* L)
{
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        guardField(L, "inherit", guardedInherit);
        guardField(L, "setpeer", guardedSetPeer);
        guardField(L, "getpeer", guardedGetPeer);
        guardField(L, "type", guardedType);
        guardField(L, "cast", guardedCast);
        guardField(L, "takeownership", guardedTakeOwnership);
        guardField(L, "releaseownership", guardedReleaseOwnership);
    }
    lua_pop(L, 1);
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        guardBuiltIn(L, "setfenv", guardedSetFenv);
        guardBuiltIn(L, "getfenv", guardedGetFenv);
    }
    lua_pop(L, 1);
}

// Every metatable tolua registered: registry[name] is the metatable and registry[metatable]
// its name. The class lookups and stores keep what they share in the registry.
void guardClassTables(lua_State* L)
{
    luaPushClassTables(L);
    const int classes = lua_gettop(L);
    const int count = static_cast<int>(lua_objlen(L, classes));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, classes, i);
        lua_pushstring(L, kFinalizerKey);
        lua_pushnil(L);
        lua_rawset(L, -3);
        luaRefuseFinalizersOn(L, -1);
        guardField(L, "__newindex", guardedNewIndex);
        for (const char* event : kChainEvents)
            guardField(L, event, guardedChainEvent);
        luaUseClassIndex(L, lua_gettop(L));
        luaUseClassStore(L, lua_gettop(L), guardedNewIndex);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace

void luaGuardToluaEntries(lua_State* L)
{
    const int top = lua_gettop(L);
    // read before any script runs: from here on, what a class table holds is the scripts'
    luaRecordCollectors(L);
    luaAdoptBoxes(L);
    guardToluaTable(L);
    guardClassTables(L);
    lua_settop(L, top);
}

void luaMarkScriptMade(lua_State* L, int index)
{
    index = luaAbsoluteIndex(L, index);
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    setScriptMade(L, index, true);
    // its delete clears every userdata of it, however many Lua made
    luaTrackValueUserdata(L, index);
}

}  // namespace lua_binding
}  // namespace lantern
