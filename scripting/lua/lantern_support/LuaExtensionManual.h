#ifndef LANTERN_LUAEXTENSIONMANUAL_H
#define LANTERN_LUAEXTENSIONMANUAL_H

// The host's hand-written entries of the scroll and table views: per-kind Lua handlers
// forwarded by the host's own delegate and data source, the table's create forms and the
// cell's new. Registered once, after the engine's generated bindings, whose entries of the
// same names they replace.

struct lua_State;

int register_all_lantern_extension_manual(lua_State* L);

#endif
