/*
 * Converts an HTTP request's body and header list between engine and Lua forms. The setter bounds
 * its byte count by the Lua string at argument 2, the body getter pushes exactly the recorded
 * size, and the header getter hands Lua a boxed copy that a collector frees.
 */
#include "LuaHttpBindingSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "LuaBoxes.h"
#include "LuaCollection.h"

namespace lantern {
namespace lua_binding {

namespace {

const char* const kStringListType = "vector<string>";

}

int luaSetRequestData(lua_State* L, extension::CCHttpRequest* request, const char* data, unsigned int size)
{
    size_t length = 0;
    lua_tolstring(L, 2, &length);
    // For example, a size of 10 with a 4-byte string sets 4 bytes, and a non-string argument
    // reports length 0, so it sets none.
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
    // Lua frees the copy as the list it is, whatever class a module gives the type.
    luaPushUsertype(L, new std::vector<std::string>(request->getHeaders()), kStringListType);
    luaCollectWith(L, -1, luaCollectValue<std::vector<std::string>>);
    return 1;
}

}
}
