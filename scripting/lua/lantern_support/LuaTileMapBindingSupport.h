#ifndef LANTERN_LUA_TILEMAPBINDINGSUPPORT_H
#define LANTERN_LUA_TILEMAPBINDINGSUPPORT_H

// The tile-map forms of the script API that can not hand their Lua values to the engine
// as they stand: a number offered as a layer's cell array, and the parser callbacks that
// take an attribute list or a byte count from a script.

#include "tolua++.h"

namespace lantern {

class CCTMXLayer;
class CCTMXMapInfo;

namespace lua_binding {

// The layer keeps its own cell array, which a number living for one call can not replace;
// the number is pushed back as it came.
int luaLayerSetTiles(lua_State* L, CCTMXLayer* layer, unsigned int tile);

// Hands the attribute text to the parser as a one-entry list ended by null (a name without
// a value, so it is ignored) and pushes the text back.
int luaMapInfoStartElement(lua_State* L, CCTMXMapInfo* info, void* ctx, const char* name, const char* attribute);

// The byte count is cut to the length of the Lua string at position 3.
int luaMapInfoTextHandler(lua_State* L, CCTMXMapInfo* info, void* ctx, const char* text, int length);

}  // namespace lua_binding
}  // namespace lantern

#endif
