/*
 * Adapts three tile-map calls whose Lua arguments cannot reach the engine as they stand. Each one
 * rebuilds or bounds the value before the engine sees it, or leaves the engine untouched.
 */
#include "LuaTileMapBindingSupport.h"

#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXMapInfo.h"

namespace lantern {
namespace lua_binding {

int luaLayerSetTiles(lua_State* L, CCTMXLayer* layer, unsigned int tile)
{
    (void)layer;
    tolua_pushnumber(L, static_cast<lua_Number>(tile));
    return 1;
}

int luaMapInfoStartElement(lua_State* L, CCTMXMapInfo* info, void* ctx, const char* name, const char* attribute)
{
    const char* attributes[] = {attribute, nullptr};
    info->startElement(ctx, name, attributes);
    tolua_pushstring(L, attribute);
    return 1;
}

int luaMapInfoTextHandler(lua_State* L, CCTMXMapInfo* info, void* ctx, const char* text, int length)
{
    const size_t available = lua_objlen(L, 3);
    // For example, a length of 100 with a 6-byte string at position 3 passes 6, and a length of -1
    // passes 0.
    const int clamped = length < 0 ? 0 : (static_cast<size_t>(length) > available ? static_cast<int>(available) : length);
    info->textHandler(ctx, text, clamped);
    return 0;
}

}  // namespace lua_binding
}  // namespace lantern
