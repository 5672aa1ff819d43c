#include "LuaBoxes.h"

#include "LuaBindingSupport.h"
#include "LuaCollection.h"
#include "platform/CCCommon.h"

namespace lantern {
namespace lua_binding {

namespace {

// Registry keys whose addresses are the keys: no string is hashed on a push.
// class table -> its box (address -> userdata, weak values).
const char kBoxesKey = 0;
// Lua id or address -> the set of its userdata (weak keys).
const char kTrackedKey = 0;
// The metatables that make boxes and sets weak, one each for all of them.
const char kWeakValuesKey = 0;
const char kWeakKeysKey = 0;

// tolua's own names: the box field of a class table, and the registry table of base names
// (super[class table][base name] is true).
const char* const kToluaUboxKey = "tolua_ubox";
const char* const kToluaSuperKey = "tolua_super";

void pushPrivateTable(lua_State* L, const char& key)
{
    luaPushPrivateTable(L, &key, nullptr);
}

// Pushes a new table whose metatable (kept under the key) gives it the weak mode.
void pushWeakTable(lua_State* L, const char& key, const char* mode)
{
    lua_newtable(L);
    pushPrivateTable(L, key);
    lua_pushstring(L, "__mode");
    lua_rawget(L, -2);
    const bool made = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!made) {
        lua_pushstring(L, "__mode");
        lua_pushstring(L, mode);
        lua_rawset(L, -3);
    }
    lua_setmetatable(L, -2);
}

// Pushes the box of a class the class table at mt derives from that is adopted already
// (all of a chain share one); nil when there is none. boxes is the adopted boxes' table.
void pushAncestorBox(lua_State* L, int mt, int boxes)
{
    const int top = lua_gettop(L);
    lua_pushstring(L, kToluaSuperKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, mt);
        lua_rawget(L, -2);
        const int bases = lua_gettop(L);
        if (lua_istable(L, bases)) {
            lua_pushnil(L);
            while (lua_next(L, bases)) {
                lua_pop(L, 1);
                if (lua_type(L, -1) != LUA_TSTRING)
                    continue;
                lua_pushvalue(L, -1);
                lua_rawget(L, LUA_REGISTRYINDEX);
                lua_rawget(L, boxes);
                if (lua_istable(L, -1)) {
                    lua_replace(L, top + 1);
                    lua_settop(L, top + 1);
                    return;
                }
                lua_pop(L, 1);
            }
        }
    }
    lua_settop(L, top);
    lua_pushnil(L);
}

// Gives the class table at mt its box, once: an adopted base class's, else the one tolua made
// for it, which leaves the class table. boxes is the adopted boxes' table.
void adoptClass(lua_State* L, int mt, int boxes)
{
    lua_pushvalue(L, mt);
    lua_rawget(L, boxes);
    const bool adopted = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (adopted)
        return;
    pushAncestorBox(L, mt, boxes);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, kToluaUboxKey);
        lua_rawget(L, mt);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            pushWeakTable(L, kWeakValuesKey, "v");
        }
    }
    lua_pushvalue(L, mt);
    lua_insert(L, -2);
    lua_rawset(L, boxes);
    lua_pushstring(L, kToluaUboxKey);
    lua_pushnil(L);
    lua_rawset(L, mt);
}

// Gives the userdata at ud the class table at mt (of the type) unless its class is the type
// or lies below it: a push never moves a userdata up its chain.
void typeDown(lua_State* L, int ud, int mt, const char* type)
{
    if (!lua_getmetatable(L, ud))
        return;
    if (lua_rawequal(L, -1, mt)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, kToluaSuperKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool below = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, type);
            lua_rawget(L, -2);
            below = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    if (!below) {
        lua_pushvalue(L, mt);
        lua_setmetatable(L, ud);
    }
}

// luaPushUsertype; true when it made the userdata.
bool pushBoxed(lua_State* L, void* pointer, const char* type)
{
    if (!pointer) {
        lua_pushnil(L);
        return false;
    }
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        CCLog("Lua: can not push a value of the unregistered type %s", type ? type : "(null)");
        lua_pushnil(L);
        return false;
    }
    const int mt = lua_gettop(L);
    luaPushBox(L, mt);
    const int box = mt + 1;
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, box);
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        typeDown(L, box + 1, mt, type);
        lua_replace(L, mt);
        lua_settop(L, mt);
        return false;
    }
    lua_pop(L, 1);
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = pointer;
    lua_pushvalue(L, mt);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, TOLUA_NOPEER);
    lua_setfenv(L, -2);
    lua_pushlightuserdata(L, pointer);
    lua_pushvalue(L, -2);
    lua_rawset(L, box);
    lua_replace(L, mt);
    lua_settop(L, mt);
    return true;
}

// Adds the userdata on top to the set tracked under the key below it; pops the key.
void track(lua_State* L)
{
    const int ud = lua_gettop(L);
    const int key = ud - 1;
    pushPrivateTable(L, kTrackedKey);
    const int tracked = ud + 1;
    lua_pushvalue(L, key);
    lua_rawget(L, tracked);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        pushWeakTable(L, kWeakKeysKey, "k");
        lua_pushvalue(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, tracked);
    }
    lua_pushvalue(L, ud);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_settop(L, ud);
    lua_remove(L, key);
}

// Adds the userdata on top to the set tracked under the address, if there is one; whether
// there was.
bool joinTracked(lua_State* L, void* address)
{
    pushPrivateTable(L, kTrackedKey);
    lua_pushlightuserdata(L, address);
    lua_rawget(L, -2);
    const bool joined = lua_istable(L, -1);
    if (joined) {
        lua_pushvalue(L, -3);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 2);
    return joined;
}

// Clears every userdata tracked under the key on top, and the record; pops the key.
void forgetTracked(lua_State* L)
{
    const int key = lua_gettop(L);
    pushPrivateTable(L, kTrackedKey);
    lua_pushvalue(L, key);
    lua_rawget(L, key + 1);
    const int set = key + 2;
    if (lua_istable(L, set)) {
        lua_pushnil(L);
        while (lua_next(L, set)) {
            lua_pop(L, 1);
            if (lua_type(L, -1) == LUA_TUSERDATA)
                luaClearUserdata(L, lua_gettop(L));
        }
        lua_pushvalue(L, key);
        lua_pushnil(L);
        lua_rawset(L, key + 1);
    }
    lua_settop(L, key - 1);
}

// Every userdata of the table at the index (values, or keys when keys is set) reads as null;
// the entries go.
void clearAllIn(lua_State* L, int table, bool keys)
{
    lua_pushnil(L);
    while (lua_next(L, table)) {
        const int ud = keys ? lua_gettop(L) - 1 : lua_gettop(L);
        if (lua_type(L, ud) == LUA_TUSERDATA) {
            void** slot = static_cast<void**>(lua_touserdata(L, ud));
            *slot = nullptr;
        }
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, table);
    }
}

}  // namespace

void luaAdoptBoxes(lua_State* L)
{
    const int top = lua_gettop(L);
    pushPrivateTable(L, kBoxesKey);
    const int boxes = top + 1;
    // an adoption may store the weak mode's metatable in the registry
    luaPushClassTables(L);
    const int classes = top + 2;
    const int count = static_cast<int>(lua_objlen(L, classes));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, classes, i);
        adoptClass(L, lua_gettop(L), boxes);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

void luaPushBox(lua_State* L, int metatable)
{
    metatable = luaAbsoluteIndex(L, metatable);
    pushPrivateTable(L, kBoxesKey);
    lua_pushvalue(L, metatable);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1) || !luaIsClassTable(L, metatable)) {
        lua_remove(L, -2);
        return;
    }
    // a class registered since the last adoption: its own box, or its base's
    lua_pop(L, 1);
    adoptClass(L, metatable, lua_gettop(L));
    lua_pushvalue(L, metatable);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void luaPushUsertype(lua_State* L, void* pointer, const char* type)
{
    if (pushBoxed(L, pointer, type) && joinTracked(L, pointer))
        luaShareCollection(L, -1);
}

void luaPushObjectUsertype(lua_State* L, void* pointer, const char* type, int luaId)
{
    lua_pushinteger(L, luaId);
    if (pushBoxed(L, pointer, type) && luaId) {
        track(L);
        return;
    }
    lua_remove(L, -2);
}

void luaPushNativeUsertype(lua_State* L, void* pointer, const char* type, void* owner)
{
    lua_pushlightuserdata(L, owner ? owner : pointer);
    if (pushBoxed(L, pointer, type)) {
        track(L);
        luaShareCollection(L, -1);
        return;
    }
    lua_remove(L, -2);
}

void luaTrackValueUserdata(lua_State* L, int index)
{
    index = luaAbsoluteIndex(L, index);
    void* pointer = lua_type(L, index) == LUA_TUSERDATA ? *static_cast<void**>(lua_touserdata(L, index)) : nullptr;
    if (!pointer)
        return;
    lua_pushlightuserdata(L, pointer);
    lua_pushvalue(L, index);
    track(L);
    lua_pop(L, 1);
}

void luaClearUserdata(lua_State* L, int ud)
{
    ud = luaAbsoluteIndex(L, ud);
    void** slot = static_cast<void**>(lua_touserdata(L, ud));
    void* pointer = slot ? *slot : nullptr;
    if (!pointer)
        return;
    *slot = nullptr;
    if (!lua_getmetatable(L, ud))
        return;
    luaPushBox(L, lua_gettop(L));
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_rawget(L, -2);
        const bool same = lua_rawequal(L, -1, ud) != 0;
        lua_pop(L, 1);
        if (same) {
            lua_pushlightuserdata(L, pointer);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 2);
}

void luaForgetObjectUserdata(lua_State* L, int luaId)
{
    if (!luaId)
        return;
    lua_pushinteger(L, luaId);
    forgetTracked(L);
}

void luaForgetAddress(lua_State* L, void* address)
{
    if (!address)
        return;
    lua_pushlightuserdata(L, address);
    forgetTracked(L);
}

void luaForgetEveryUserdata(lua_State* L)
{
    const int top = lua_gettop(L);
    pushPrivateTable(L, kBoxesKey);
    lua_pushnil(L);
    while (lua_next(L, top + 1)) {
        if (lua_istable(L, -1))
            clearAllIn(L, lua_gettop(L), false);
        lua_pop(L, 1);
    }
    pushPrivateTable(L, kTrackedKey);
    const int tracked = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, tracked)) {
        if (lua_istable(L, -1))
            clearAllIn(L, lua_gettop(L), true);
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, tracked);
    }
    lua_settop(L, top);
}

}  // namespace lua_binding
}  // namespace lantern
