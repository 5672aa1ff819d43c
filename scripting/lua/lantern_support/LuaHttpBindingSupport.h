#ifndef LANTERN_LUA_HTTPBINDINGSUPPORT_H
#define LANTERN_LUA_HTTPBINDINGSUPPORT_H

// The HTTP request's hand-made Lua forms: a body set from a string never reads past the
// string, a body read back is bounded by its own length (it holds no terminating zero),
// and a header list reaches Lua as a copy that its collector frees.

#include "tolua++.h"
#include "network/CCHttpRequest.h"

namespace lantern {
namespace lua_binding {

// Argument 2 is the body string; a size beyond its length takes the string's length.
int luaSetRequestData(lua_State* L, extension::CCHttpRequest* request, const char* data, unsigned int size);
// The body as one string, or nil for a body never set. Pushes one value.
int luaPushRequestData(lua_State* L, extension::CCHttpRequest* request);
// A copy of the header lines as "vector<string>", freed when Lua collects it.
int luaPushRequestHeaders(lua_State* L, extension::CCHttpRequest* request);

}
}

#endif
