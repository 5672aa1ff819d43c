/*
 * Hand-written tolua bindings for CCObject and CCNode, plus the helpers the Lua host tests use to
 * run chunks, read globals as text, reference global functions and push objects as globals. Each
 * bound method first checks every argument and that no extra ones follow, raising a tolua error
 * that names the function, then fetches self, raising "invalid 'self'" when the userdata gives a
 * null pointer. registerTestBindings declares both user types, then the classes with CCObject as
 * CCNode's base. runLua and luaGlobal put the Lua stack back at the height they found it.
 */
#include "LuaTestSupport.h"

#include <cstdio>

#include "base_nodes/CCNode.h"
#include "tolua_fix.h"

namespace lantern_test {
namespace {

lantern::CCNode* nodeSelf(lua_State* L, const char* function)
{
    // A null pointer here is what a destroyed object's userdata gives, which the ToluaFix tests
    // rely on after releasing a node.
    auto* self = static_cast<lantern::CCNode*>(tolua_tousertype(L, 1, nullptr));
    if (!self)
    {
        char message[128];
        snprintf(message, sizeof(message), "invalid 'self' in function '%s'", function);
        // tolua_error raises a Lua error, so on this path control does not come back to return the
        // null.
        tolua_error(L, message, nullptr);
    }
    return self;
}

void argumentError(lua_State* L, const char* function, tolua_Error* error)
{
    char message[128];
    // The leading "#f" makes tolua_error report the failed argument recorded in error, giving
    // texts such as "error in function 'registerScriptHandler'" followed by the expected type
    // "'[not function]'".
    snprintf(message, sizeof(message), "#ferror in function '%s'.", function);
    tolua_error(L, message, error);
}

int CCNode_getTag(lua_State* L)
{
    tolua_Error error = {};
    // tolua_isnoobj at index 2 rejects any argument after self.
    if (!tolua_isusertype(L, 1, "CCNode", 0, &error) || !tolua_isnoobj(L, 2, &error))
    {
        argumentError(L, "getTag", &error);
        return 0;
    }
    lantern::CCNode* self = nodeSelf(L, "getTag");
    lua_pushinteger(L, self->getTag());
    return 1;
}

int CCNode_setTag(lua_State* L)
{
    tolua_Error error = {};
    if (!tolua_isusertype(L, 1, "CCNode", 0, &error) || !tolua_isnumber(L, 2, 0, &error) ||
        !tolua_isnoobj(L, 3, &error))
    {
        argumentError(L, "setTag", &error);
        return 0;
    }
    lantern::CCNode* self = nodeSelf(L, "setTag");
    // The Lua number is truncated to int, so 5.7 stores tag 5.
    self->setTag(static_cast<int>(tolua_tonumber(L, 2, 0)));
    return 0;
}

int CCNode_registerScriptHandler(lua_State* L)
{
    tolua_Error error = {};
    if (!tolua_isusertype(L, 1, "CCNode", 0, &error) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &error) ||
        !tolua_isnoobj(L, 3, &error))
    {
        argumentError(L, "registerScriptHandler", &error);
        return 0;
    }
    lantern::CCNode* self = nodeSelf(L, "registerScriptHandler");
    // The function is stored under a new handler id, and the node keeps only that id.
    LUA_FUNCTION handler = toluafix_ref_function(L, 2, 0);
    self->registerScriptHandler(handler);
    return 0;
}

}

void registerTestBindings(lua_State* L)
{
    // The generated engine API, once it is part of the host, brings the real classes.
    luaL_getmetatable(L, "CCNode");
    // An existing CCNode metatable means the classes are already there, so registering again is
    // skipped.
    bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    if (registered)
    {
        return;
    }
    tolua_open(L);
    tolua_usertype(L, "CCObject");
    tolua_usertype(L, "CCNode");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // CCObject is made a class first so CCNode can name it as its base.
    tolua_cclass(L, "CCObject", "CCObject", "", nullptr);
    tolua_beginmodule(L, "CCObject");
    tolua_endmodule(L);
    tolua_cclass(L, "CCNode", "CCNode", "CCObject", nullptr);
    tolua_beginmodule(L, "CCNode");
    tolua_function(L, "getTag", CCNode_getTag);
    tolua_function(L, "setTag", CCNode_setTag);
    tolua_function(L, "registerScriptHandler", CCNode_registerScriptHandler);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

std::string runLua(lua_State* L, const std::string& code)
{
    int top = lua_gettop(L);
    std::string error;
    // Both a compile error and a runtime error leave their message on top, so one branch reads
    // either.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
    {
        const char* text = lua_tostring(L, -1);
        // An error value that is neither a string nor a number gives a null text.
        error = text ? text : "(error without text)";
    }
    lua_settop(L, top);
    return error;
}

std::string luaGlobal(lua_State* L, const char* name)
{
    int top = lua_gettop(L);
    // tostring is called unprotected, so an unset global reads as "nil" and a failing __tostring
    // would raise.
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name);
    lua_call(L, 1, 1);
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    // The length is used so text holding zero bytes is kept whole.
    std::string text(bytes, length);
    lua_settop(L, top);
    return text;
}

int refGlobalFunction(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    // lua_gettop gives the absolute index of the function just pushed.
    int handler = toluafix_ref_function(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return handler;
}

void setGlobalObject(lantern::CCLuaStack* stack, const char* name, lantern::CCObject* object, const char* type)
{
    stack->pushCCObject(object, type);
    // lua_setglobal pops the object that pushCCObject left on top.
    lua_setglobal(stack->getLuaState(), name);
}

}
