#include "LuaEngineClasses.h"

#include <cstring>

#include "platform/CCCommon.h"

namespace lantern {
namespace lua_binding {

namespace {

// Type name -> light userdata of its LuaEngineClass.
const char* const kClassesKey = "lantern_engine_classes";
const char* const kConstPrefix = "const ";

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

// Calls the runtime's own function kept as upvalue 1 with the arguments given.
int callOriginal(lua_State* L)
{
    const int count = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, count, 1);
    return 1;
}

// Whether tolua.cast may hand the value at the index on under the type: an engine object
// only as a class it really is, and nothing else as an engine class. Light userdata
// cannot be told apart and pass as before.
bool castAllowed(lua_State* L, int index, const char* target)
{
    const LuaEngineClass* to = luaEngineClassNamed(L, target);
    const LuaEngineClass* from = luaEngineClassNamed(L, userdataType(L, index));
    if (!from && !to)
        return true;
    if (!from)
        return lua_type(L, index) != LUA_TUSERDATA;
    if (!to)
        return false;
    void* stored = *static_cast<void**>(lua_touserdata(L, index));
    return stored && to->storedFor(from->objectOf(stored)) == stored;
}

int checkedCast(lua_State* L)
{
    const char* target = lua_tostring(L, 2);
    if (!target)
        return callOriginal(L);
    if (lua_istable(L, 1)) {
        // A table made with tolua.inherit stands for the object it carries; read it once,
        // so that what is checked is what gets cast.
        lua_getfield(L, 1, ".c_instance");
        if (!lua_isuserdata(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        lua_replace(L, 1);
    }
    // The runtime would push under an unregistered name without looking.
    if (!isRegisteredType(L, target) || !castAllowed(L, 1, target)) {
        lua_pushnil(L);
        return 1;
    }
    return callOriginal(L);
}

int checkedTakeOwnership(lua_State* L)
{
    if (luaEngineClassNamed(L, userdataType(L, 1))) {
        CCLog("tolua.takeownership: engine objects follow their reference count; release what the script retained");
        lua_pushboolean(L, 0);
        return 1;
    }
    return callOriginal(L);
}

void wrapToluaFunction(lua_State* L, const char* name, lua_CFunction wrapper)
{
    lua_getfield(L, -1, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, wrapper, 1);
    lua_setfield(L, -2, name);
}

}  // namespace

const LuaEngineClass* luaEngineClassNamed(lua_State* L, const char* name)
{
    if (!name)
        return nullptr;
    const size_t prefix = std::strlen(kConstPrefix);
    if (std::strncmp(name, kConstPrefix, prefix) == 0)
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
    // Modules opened later add their classes to the same table; tolua is wrapped once.
    const bool first = !lua_istable(L, -1);
    if (first) {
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
    if (!first)
        return;

    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        wrapToluaFunction(L, "cast", checkedCast);
        wrapToluaFunction(L, "takeownership", checkedTakeOwnership);
    }
    lua_pop(L, 1);
}

}  // namespace lua_binding
}  // namespace lantern
