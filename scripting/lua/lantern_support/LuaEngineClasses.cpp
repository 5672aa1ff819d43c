#include "LuaEngineClasses.h"

#include <cstring>

#include "LuaBindingSupport.h"
#include "LuaBoxes.h"
#include "platform/CCCommon.h"
#include "tolua_fix.h"

namespace lantern {
namespace lua_binding {

namespace {

// Type name -> light userdata of its LuaEngineClass.
const char* const kClassesKey = "lantern_engine_classes";

// The type name of a userdata that the runtime pushed; null for any other value.
const char* userdataType(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_tostring(L, -1);
    lua_pop(L, 1);  // the registry keeps the string
    return name;
}

bool isRegisteredType(lua_State* L, const char* name)
{
    luaL_getmetatable(L, name);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

// The engine class that the live engine object at the address was pushed as with its ids;
// null for an address Lua knows no such object at.
const LuaEngineClass* knownClassOf(lua_State* L, void* pointer)
{
    const int refid = toluafix_refid_of_pointer(L, pointer);
    if (!refid)
        return nullptr;
    lua_pushstring(L, TOLUA_REFID_TYPE_MAPPING);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, -1, refid);
    const LuaEngineClass* from = luaEngineClassNamed(L, lua_tostring(L, -1));
    lua_pop(L, 2);
    return from;
}

// Whether the light userdata at the index is the address of a live engine object that Lua
// knows (pushed with its ids) and that is a `to` at that very address.
bool liveObjectIs(lua_State* L, int index, const LuaEngineClass* to)
{
    void* pointer = lua_touserdata(L, index);
    const LuaEngineClass* from = knownClassOf(L, pointer);
    return from && to->storedFor(from->objectOf(pointer)) == pointer;
}

// Whether the userdata at the index is of the type or derives from it, as tolua's own test
// answers.
bool userdataIsA(lua_State* L, int index, const char* type)
{
    const int top = lua_gettop(L);
    tolua_Error err;
    const bool isA = tolua_isusertype(L, index, type, 0, &err) != 0;
    lua_settop(L, top);  // tolua may leave values behind for a userdata of no class
    return isA;
}

}  // namespace

bool luaCastAllowed(lua_State* L, int index, const char* target)
{
    // The runtime would push under an unregistered name without looking.
    if (!isRegisteredType(L, target))
        return false;
    const LuaEngineClass* to = luaEngineClassNamed(L, target);
    const int type = lua_type(L, index);
    if (type == LUA_TLIGHTUSERDATA)
        return to && liveObjectIs(L, index, to);
    if (type != LUA_TUSERDATA)
        return true;
    const LuaEngineClass* from = luaEngineClassNamed(L, userdataType(L, index));
    if (!from || !to)
        return !from && !to && userdataIsA(L, index, target);
    void* stored = *static_cast<void**>(lua_touserdata(L, index));
    return stored && to->storedFor(from->objectOf(stored)) == stored;
}

void luaPushCastResult(lua_State* L, int index, const char* target)
{
    const int type = lua_type(L, index);
    void* stored = nullptr;
    const LuaEngineClass* from = nullptr;
    if (type == LUA_TLIGHTUSERDATA) {
        stored = lua_touserdata(L, index);
        from = knownClassOf(L, stored);
    } else if (type == LUA_TUSERDATA && lua_objlen(L, index) >= sizeof(void*)) {
        stored = *static_cast<void**>(lua_touserdata(L, index));
        from = luaEngineClassNamed(L, userdataType(L, index));
    }
    const LuaEngineClass* to = luaEngineClassNamed(L, target);
    if (stored && from && to) {
        CCObject* object = from->objectOf(stored);
        toluafix_pushusertype_ccobject(L, static_cast<int>(object->m_uID), &object->m_nLuaID, to->storedFor(object),
                                       target);
        return;
    }
    luaPushUsertype(L, stored, target);
}

const LuaEngineClass* luaEngineClassNamed(lua_State* L, const char* name)
{
    if (!name)
        return nullptr;
    const size_t prefix = std::strlen(kLuaConstPrefix);
    if (std::strncmp(name, kLuaConstPrefix, prefix) == 0)
        name += prefix;
    lua_pushstring(L, kClassesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    const LuaEngineClass* found = static_cast<const LuaEngineClass*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return found;
}

void luaRegisterEngineClasses(lua_State* L, const LuaEngineClass* classes, size_t count)
{
    lua_pushstring(L, kClassesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // Modules opened later add their classes to the same table.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, kClassesKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    for (size_t i = 0; i < count; ++i) {
        lua_pushstring(L, classes[i].name);
        lua_pushlightuserdata(L, const_cast<LuaEngineClass*>(&classes[i]));
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}  // namespace lua_binding
}  // namespace lantern
