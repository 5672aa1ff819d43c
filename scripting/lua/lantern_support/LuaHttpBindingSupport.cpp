#include "LuaHttpBindingSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "LuaToluaEntries.h"

namespace lantern {
namespace lua_binding {

namespace {

const char* const kStringListType = "vector<string>";

int collectStringList(lua_State* L)
{
    if (luaCollecting(L, kStringListType))
        delete static_cast<std::vector<std::string>*>(tolua_tousertype(L, 1, 0));
    return 0;
}

// The engine module registers the list type without a class, so without this the runtime
// would hand the copy to free(). A class that the game's module gives the type keeps its
// own collector.
void ensureStringListCollector(lua_State* L)
{
    luaL_getmetatable(L, kStringListType);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, ".collector");
    lua_rawget(L, -2);
    const bool hasCollector = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (!hasCollector) {
        lua_pushstring(L, ".collector");
        lua_pushcfunction(L, collectStringList);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}

int luaSetRequestData(lua_State* L, extension::CCHttpRequest* request, const char* data, unsigned int size)
{
    size_t length = 0;
    lua_tolstring(L, 2, &length);
    request->setRequestData(data, static_cast<unsigned int>(std::min<size_t>(size, length)));
    return 0;
}

int luaPushRequestData(lua_State* L, extension::CCHttpRequest* request)
{
    const char* data = request->getRequestData();
    if (!data) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushlstring(L, data, static_cast<size_t>(request->getRequestDataSize()));
    return 1;
}

int luaPushRequestHeaders(lua_State* L, extension::CCHttpRequest* request)
{
    ensureStringListCollector(L);
    tolua_pushusertype(L, new std::vector<std::string>(request->getHeaders()), kStringListType);
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

}
}
