#include "LuaBindingSupport.h"

namespace lantern {
namespace lua_binding {

namespace {

const char* const kViewOwnersKey = "lantern_view_owners";

// Weak keys: an entry goes away with its view, while the owner it holds
// stays alive until then.
void pushViewOwners(lua_State* L)
{
    lua_pushstring(L, kViewOwnersKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "k");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pushstring(L, kViewOwnersKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Removes table[pointer] from the table on top of the stack, if it is a table, and pops it.
void forgetPointerIn(lua_State* L, void* pointer)
{
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}  // namespace

std::string luaToStdString(lua_State* L, int index, const char* fallback)
{
    const char* text = tolua_tostring(L, index, fallback);
    return text ? std::string(text) : std::string();
}

void luaKeepOwnerAlive(lua_State* L, int viewIndex, int ownerIndex)
{
    const int view = viewIndex < 0 ? lua_gettop(L) + viewIndex + 1 : viewIndex;
    const int owner = ownerIndex < 0 ? lua_gettop(L) + ownerIndex + 1 : ownerIndex;
    if (!lua_isuserdata(L, view) || !lua_isuserdata(L, owner))
        return;
    pushViewOwners(L);
    lua_pushvalue(L, view);
    lua_pushvalue(L, owner);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void luaDetachUserdata(lua_State* L, int index)
{
    if (index < 0)
        index = lua_gettop(L) + index + 1;
    if (!lua_isuserdata(L, index) || lua_islightuserdata(L, index))
        return;
    void** box = static_cast<void**>(lua_touserdata(L, index));
    void* pointer = *box;
    if (!pointer)
        return;
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    forgetPointerIn(L, pointer);
    // Each root class keeps its own box table in its metatable; others use the registry's.
    if (lua_getmetatable(L, index)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, LUA_REGISTRYINDEX);
        }
        forgetPointerIn(L, pointer);
        lua_pop(L, 1);
    }
    *box = nullptr;
}

}  // namespace lua_binding
}  // namespace lantern
