#include "tolua_fix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LuaBindingSupport.h"
#include "LuaBoxes.h"
#include "platform/CCCommon.h"

namespace {

// One counter for the whole process: handler ids are never reused, not even by a new state.
int s_function_ref_id = 0;

const char* const kSuperKey = "tolua_super";

// Pushes the registry table stored under the key.
void pushRegistryTable(lua_State* L, const char* key)
{
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void createRegistryTable(lua_State* L, const char* key)
{
    lua_pushstring(L, key);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool isTypeRegistered(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

// Pushes the box of the type's userdata (LuaBoxes.h); nil for a type never registered.
void pushBoxForType(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1))
        lantern::lua_binding::luaPushBox(L, lua_gettop(L));
    else
        lua_pushnil(L);
    lua_remove(L, -2);
}

// tolua.isnull(o): true for nil and for an object whose native side has been destroyed.
int tolua_isnull(lua_State* L)
{
    bool isNull = lua_isnoneornil(L, 1);
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_objlen(L, 1) >= sizeof(void*))
    {
        isNull = *static_cast<void**>(lua_touserdata(L, 1)) == nullptr;
    }
    lua_pushboolean(L, isNull);
    return 1;
}

void addIsNull(lua_State* L)
{
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1))
    {
        lua_pushcfunction(L, tolua_isnull);
        lua_setfield(L, -2, "isnull");
    }
    lua_pop(L, 1);
}

// ptr -> refid in the address's table; 0 removes the entry.
void setPointerRefid(lua_State* L, void* ptr, int refid)
{
    pushRegistryTable(L, TOLUA_PTR_REFID_MAPPING);
    if (lua_istable(L, -1))
    {
        lua_pushlightuserdata(L, ptr);
        if (refid)
        {
            lua_pushinteger(L, refid);
        }
        else
        {
            lua_pushnil(L);
        }
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// Whether the class named derived is, or derives from, the class named base, as tolua's
// own push reads its base tables.
bool derivesFrom(lua_State* L, const char* derived, const char* base)
{
    pushRegistryTable(L, kSuperKey);
    luaL_getmetatable(L, derived);
    lua_rawget(L, -2);
    bool derives = false;
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, base);
        lua_rawget(L, -2);
        derives = lua_toboolean(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return derives;
}

// The most derived type the object with the Lua id is known as: a getter declared to give
// a base class must give the same class whether or not Lua has collected the userdata the
// script saw before, so the record keeps the deepest class and a base push takes it. A
// const result stays const.
const char* knownType(lua_State* L, int refid, const char* type)
{
    if (strncmp(type, "const ", 6) == 0)
    {
        return type;
    }
    pushRegistryTable(L, TOLUA_REFID_TYPE_MAPPING);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    // The record's string stays alive in its table for as long as the object lives.
    const char* known = lua_tostring(L, -1);
    lua_pop(L, 1);
    if (known != nullptr && strcmp(known, type) != 0)
    {
        if (derivesFrom(L, known, type))
        {
            type = known;
        }
        else if (derivesFrom(L, type, known))
        {
            lua_pushinteger(L, refid);
            lua_pushstring(L, type);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
    return type;
}

// Forgets the type of the object with the Lua id and clears the userdata its box holds:
// toluafix_remove_ccobject_by_refid's result.
int clearBoxedUserdata(lua_State* L, int refid, void* ptr)
{
    pushRegistryTable(L, TOLUA_REFID_TYPE_MAPPING);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 2);
        printf("[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", refid, ptr);
        return -1;
    }
    // Copied: the type table entry that holds the string goes next.
    lua_insert(L, -2);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    const char* type = lua_tostring(L, -1);

    pushBoxForType(L, type);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 2);
        return -3;
    }
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 3);
        return -3;
    }
    if (!lua_isuserdata(L, -1))
    {
        printf("[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s\n", refid, ptr,
               type);
        lua_pop(L, 3);
        return -1;
    }

    *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    return 0;
}

}

extern "C" {

TOLUA_API void toluafix_open(lua_State* L)
{
    // tolua_open runs once per state; the tables below need its address map and tolua table.
    tolua_open(L);
    createRegistryTable(L, TOLUA_REFID_PTR_MAPPING);
    createRegistryTable(L, TOLUA_REFID_TYPE_MAPPING);
    createRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    createRegistryTable(L, TOLUA_PTR_REFID_MAPPING);
    addIsNull(L);
}

TOLUA_API int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* p_refid, void* ptr,
                                             const char* type)
{
    if (ptr == nullptr || p_refid == nullptr || type == nullptr)
    {
        lua_pushnil(L);
        return -1;
    }
    // tolua++ reads the class metatable without checking it: an unknown type would crash.
    if (!isTypeRegistered(L, type))
    {
        lantern::CCLog("toluafix: can not push an object of the unregistered type %s", type);
        lua_pushnil(L);
        return -1;
    }

    if (*p_refid == 0)
    {
        *p_refid = refid;

        pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING);
        lua_pushinteger(L, refid);
        lua_pushlightuserdata(L, ptr);
        lua_rawset(L, -3);
        lua_pop(L, 1);

        pushRegistryTable(L, TOLUA_REFID_TYPE_MAPPING);
        lua_pushinteger(L, refid);
        lua_pushstring(L, type);
        lua_rawset(L, -3);
        lua_pop(L, 1);

        setPointerRefid(L, ptr, refid);
    }
    else
    {
        type = knownType(L, *p_refid, type);
    }

    lantern::lua_binding::luaPushObjectUsertype(L, ptr, type, *p_refid);
    return 0;
}

TOLUA_API int toluafix_remove_ccobject_by_refid(lua_State* L, int refid)
{
    if (refid == 0)
    {
        return -1;
    }

    pushRegistryTable(L, TOLUA_REFID_PTR_MAPPING);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    void* ptr = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (ptr == nullptr)
    {
        lua_pop(L, 1);
        return -2;
    }
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    if (toluafix_refid_of_pointer(L, ptr) == refid)
    {
        setPointerRefid(L, ptr, 0);
    }
    const int result = clearBoxedUserdata(L, refid, ptr);
    // Found however Lua dropped them from the box (a finalizer of the script's may keep one),
    // and its parts along.
    lantern::lua_binding::luaForgetObjectUserdata(L, refid);
    return result;
}

TOLUA_API int toluafix_refid_of_pointer(lua_State* L, void* ptr)
{
    pushRegistryTable(L, TOLUA_PTR_REFID_MAPPING);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return 0;
    }
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);
    const int refid = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return refid;
}

TOLUA_API int toluafix_ref_function(lua_State* L, int lo, int def)
{
    (void)def;
    lo = lantern::lua_binding::luaAbsoluteIndex(L, lo);
    if (!lua_isfunction(L, lo))
    {
        return 0;
    }

    ++s_function_ref_id;
    pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, s_function_ref_id);
    lua_pushvalue(L, lo);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return s_function_ref_id;
}

TOLUA_API void toluafix_get_function_by_refid(lua_State* L, int refid)
{
    pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, refid);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

TOLUA_API void toluafix_remove_function_by_refid(lua_State* L, int refid)
{
    pushRegistryTable(L, TOLUA_REFID_FUNCTION_MAPPING);
    lua_pushinteger(L, refid);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

TOLUA_API int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    (void)type;
    (void)def;
    if (lua_gettop(L) >= std::abs(lo) && lua_isfunction(L, lo))
    {
        return 1;
    }
    if (err)
    {
        err->index = lo;
        err->array = 0;
        err->type = "[not function]";
    }
    return 0;
}

}
