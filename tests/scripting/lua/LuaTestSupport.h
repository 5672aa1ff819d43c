#ifndef LANTERN_TEST_LUATESTSUPPORT_H
#define LANTERN_TEST_LUATESTSUPPORT_H

// What the Lua host tests share: a hand-registered binding of the few engine classes they
// push (CCObject, CCNode with getTag, setTag and registerScriptHandler), written with the
// binding conventions, and small helpers to run Lua and read its globals.

#include <string>

#include "CCLuaStack.h"

namespace lantern_test {

// Registers the test classes in the state unless the engine API already has them.
void registerTestBindings(lua_State* L);

// Runs the chunk in protected mode; empty on success, the error text otherwise.
std::string runLua(lua_State* L, const std::string& code);

// The global's value as a text (tostring), "nil" when unset.
std::string luaGlobal(lua_State* L, const char* name);

// The global function stored under a new handler id.
int refGlobalFunction(lua_State* L, const char* name);

// Sets a Lua global to the object, pushed with its Lua id under the type.
void setGlobalObject(lantern::CCLuaStack* stack, const char* name, lantern::CCObject* object,
                     const char* type);

}

#endif
