#ifndef LANTERN_LUA_ENGINECLASSES_H
#define LANTERN_LUA_ENGINECLASSES_H

// The engine classes of the script API, by type name, so that tolua.cast can tell what an
// engine object really is: a cast to a class the object is not gives nil instead of a
// userdata whose member calls would run on the wrong type, and a cast to a type name that
// no binding registered gives nil instead of crashing the runtime.

#include <cstddef>

#include "tolua++.h"

namespace lantern {

class CCObject;

namespace lua_binding {

struct LuaEngineClass
{
    const char* name;
    // The object behind the pointer that a userdata of the class holds.
    CCObject* (*objectOf)(void* stored);
    // The pointer that a userdata of the class holds for the object; null when the
    // object is not of the class.
    void* (*storedFor)(CCObject* object);
};

template <typename T>
CCObject* luaObjectOf(void* stored)
{
    return static_cast<T*>(stored);
}

template <typename T>
void* luaStoredFor(CCObject* object)
{
    return dynamic_cast<T*>(object);
}

// The engine class registered under the type name ("const " before it is ignored), or null.
const LuaEngineClass* luaEngineClassNamed(lua_State* L, const char* name);

// Records the classes (which must outlive the state) beside those recorded before.
void luaRegisterEngineClasses(lua_State* L, const LuaEngineClass* classes, size_t count);

// Whether tolua.cast may hand the value at the index on under the registered type: an
// engine object only as a class it really is, any other object only as its own class or
// one of its bases, and a light userdata only as the live engine object it is the address
// of (an edit box handed to its handler). Anything else casts to nil in the runtime itself.
bool luaCastAllowed(lua_State* L, int index, const char* target);

// Pushes what tolua.cast gives for the value at the index, once luaCastAllowed allowed it: an
// engine object as the type with its ids, anything else as the type at its address; nil for
// a value that holds no object.
void luaPushCastResult(lua_State* L, int index, const char* target);

}  // namespace lua_binding
}  // namespace lantern

#endif
