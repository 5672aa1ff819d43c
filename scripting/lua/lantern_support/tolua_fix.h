#ifndef LANTERN_TOLUA_FIX_H
#define LANTERN_TOLUA_FIX_H

// The host's reference tables in the Lua registry: engine objects pushed under their Lua
// id (so their userdata can be cleared when the native object dies) and Lua functions
// kept for native code under integer handler ids.

#include "tolua++.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TOLUA_REFID_PTR_MAPPING "toluafix_refid_ptr_mapping"
#define TOLUA_REFID_TYPE_MAPPING "toluafix_refid_type_mapping"
#define TOLUA_REFID_FUNCTION_MAPPING "toluafix_refid_function_mapping"
// The other way round: a live object's address (light userdata) -> its Lua id.
#define TOLUA_PTR_REFID_MAPPING "toluafix_ptr_refid_mapping"

// The type name under which bindings test and take Lua-function arguments: a handler id.
typedef int LUA_FUNCTION;

// Creates the tables and adds tolua.isnull; opens tolua++ first when nobody has.
TOLUA_API void toluafix_open(lua_State* L);

// Pushes the object as userdata of the type, recording refid -> object (and the type) on
// its first push with an id. A later push as a base class gives the most derived class the
// object was pushed as, collected userdata or not. Null object or id pointer: pushes nil,
// returns -1. A type that no binding registered: pushes nil, returns -1. Otherwise 0.
TOLUA_API int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* p_refid, void* ptr,
                                             const char* type);

// Forgets a dying object and clears its userdata. 0 when cleared; -1 for refid 0 or an
// inconsistent table; -2 when never pushed with an id; -3 when Lua already collected it.
TOLUA_API int toluafix_remove_ccobject_by_refid(lua_State* L, int refid);

// The Lua id of the live object at the address, pushed with an id; 0 for none. Reads as a
// light userdata can be told to be one.
TOLUA_API int toluafix_refid_of_pointer(lua_State* L, void* ptr);

// Stores the function at the absolute index lo under a new handler id (ids start at 1 and
// are never reused); 0 when the value is not a function. def is not read.
TOLUA_API int toluafix_ref_function(lua_State* L, int lo, int def);
// Pushes the function kept under the id, or nil: always exactly one value.
TOLUA_API void toluafix_get_function_by_refid(lua_State* L, int refid);
// Lets the function go; an unknown id does nothing.
TOLUA_API void toluafix_remove_function_by_refid(lua_State* L, int refid);

// The argument check of LUA_FUNCTION parameters: true when a function lies at lo;
// otherwise fills err so the binding reports "[not function]". type and def are not used.
TOLUA_API int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err);

#ifdef __cplusplus
}
#endif

#endif
