/*
 * Exposes native static methods to Lua through a global table whose callStaticMethod entry takes a
 * class name, a method name and an optional argument table. The call checks its arguments, looks
 * up the method in the shared class registry, turns the table into a bridge dictionary, and runs a
 * copy of the method. It answers true plus the converted result, or false plus an error code.
 * pushValue converts results back into Lua values, recursing into dictionaries.
 */
#include "CCLuaClassBridge.h"

#include <exception>
#include <string>

#include "CCLuaBridge.h"
#include "CCLuaClassRegistry.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

// The argument table is the third Lua argument of callStaticMethod.
const int kArgumentsIndex = 3;

// Failures always give two results to Lua: false and the error code.
int fail(lua_State* L, int code)
{
    lua_pushboolean(L, 0);
    lua_pushinteger(L, code);
    return 2;
}

std::string stringAt(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    // Using the length keeps embedded zero bytes that a C string would cut off.
    return std::string(text, length);
}

// The key under the value lua_next left on top. Number keys are converted on a copy, since
// converting the key itself would break the walk; other kinds of key give false.
bool keyOf(lua_State* L, std::string& key)
{
    switch (lua_type(L, -2))
    {
    case LUA_TSTRING:
        key = stringAt(L, -2);
        return true;
    case LUA_TNUMBER:
        lua_pushvalue(L, -2);
        key = stringAt(L, -1);
        lua_pop(L, 1);
        return true;
    default:
        return false;
    }
}

// The script's argument table as a dictionary: booleans, numbers (as floats), strings, and
// functions as the bridge ids they are retained under. Other values are left out.
CCLuaBridgeValue argumentsOf(lua_State* L)
{
    CCLuaBridgeValue arguments = CCLuaBridgeValue::dictionary();
    lua_pushnil(L);
    // lua_next leaves key and value on the stack; popping only the value keeps the key for the
    // next step of the walk.
    while (lua_next(L, kArgumentsIndex))
    {
        std::string key;
        if (keyOf(L, key))
        {
            switch (lua_type(L, -1))
            {
            case LUA_TBOOLEAN:
                arguments.set(key, CCLuaBridgeValue::boolean(lua_toboolean(L, -1) != 0));
                break;
            case LUA_TNUMBER:
                // Every number becomes a float, so integers above 16777216 may not survive
                // exactly.
                arguments.set(key, CCLuaBridgeValue::number(static_cast<float>(lua_tonumber(L, -1))));
                break;
            case LUA_TSTRING:
                arguments.set(key, CCLuaBridgeValue::string(stringAt(L, -1)));
                break;
            case LUA_TFUNCTION:
                // The function is retained and passed as its bridge id, so native code can call
                // back into it later.
                arguments.set(key, CCLuaBridgeValue::integer(CCLuaBridge::retainLuaFunction(L, -1, nullptr)));
                break;
            default:
                break;
            }
        }
        lua_pop(L, 1);
    }
    return arguments;
}

}

int CCLuaClassBridge::luaopen_luaclass(lua_State* L)
{
    // The state is recorded for the bridge before the table is made.
    CCLuaBridge::s_luaState = L;
    lua_newtable(L);
    lua_pushstring(L, "callStaticMethod");
    lua_pushcfunction(L, callClassStaticMethod);
    lua_rawset(L, -3);
    // lua_setglobal pops the table, so nothing is left and zero results are returned.
    lua_setglobal(L, "CCLuaClassBridge");
    return 0;
}

int CCLuaClassBridge::callClassStaticMethod(lua_State* L)
{
    // Exactly three arguments are required; lua_isstring also accepts numbers, which stringAt
    // turns into text.
    if (lua_gettop(L) != 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2))
    {
        return fail(L, kBadArguments);
    }
    const std::string className = stringAt(L, 1);
    const std::string methodName = stringAt(L, 2);
    const CCLuaClassRegistry* registry = CCLuaClassRegistry::sharedRegistry();
    if (!registry->hasClass(className))
    {
        return fail(L, kClassNotFound);
    }
    if (methodName.empty())
    {
        return fail(L, kNoMethodName);
    }
    // A table as the third argument selects the method name with a trailing colon: "open" is
    // looked up as "open:".
    const bool withArguments = lua_istable(L, kArgumentsIndex);
    const CCLuaClassRegistry::Method* method =
        registry->findMethod(className, withArguments ? methodName + ":" : methodName);
    if (!method)
    {
        return fail(L, kMethodNotFound);
    }
    // The table is read only after the method is found, so functions in it are retained only when
    // the call goes ahead.
    const CCLuaBridgeValue arguments = withArguments ? argumentsOf(L) : CCLuaBridgeValue();
    CCLuaBridgeValue result;
    try
    {
        // A copy: the method may register or unregister classes while it runs.
        const CCLuaClassRegistry::Method call = *method;
        result = call(arguments);
    }
    catch (const std::exception& exception)
    {
        CCLog("EXCEPTION THROW: %s", exception.what());
        // An exception from the method is logged and reported as false plus kMethodThrew, instead
        // of crossing into Lua.
        return fail(L, kMethodThrew);
    }
    catch (...)
    {
        CCLog("EXCEPTION THROW: an exception that is not a std::exception");
        return fail(L, kMethodThrew);
    }
    lua_pushboolean(L, 1);
    pushValue(L, result);
    return 2;
}

void CCLuaClassBridge::pushValue(lua_State* L, const CCLuaBridgeValue& value)
{
    // A dictionary nested deeper than the Lua stack can take is cut off rather than
    // overflowing it.
    if (!lua_checkstack(L, 3))
    {
        CCLog("CCLuaClassBridge: result nested too deep; nil pushed");
        lua_pushnil(L);
        return;
    }
    switch (value.kind())
    {
    case CCLuaBridgeValue::Kind::None:
        lua_pushnil(L);
        return;
    case CCLuaBridgeValue::Kind::Boolean:
        lua_pushboolean(L, value.asBoolean() ? 1 : 0);
        return;
    case CCLuaBridgeValue::Kind::Integer:
        lua_pushinteger(L, value.asInteger());
        return;
    case CCLuaBridgeValue::Kind::Float:
        lua_pushnumber(L, value.asFloat());
        return;
    case CCLuaBridgeValue::Kind::String:
        lua_pushlstring(L, value.asString().data(), value.asString().size());
        return;
    case CCLuaBridgeValue::Kind::Dictionary:
        lua_newtable(L);
        for (const auto& entry : value.entries())
        {
            lua_pushlstring(L, entry.first.data(), entry.first.size());
            pushValue(L, entry.second);
            // The value pushed above is stored under its string key in the table at -3; keys are
            // unique, so none is overwritten.
            lua_rawset(L, -3);
        }
        return;
    case CCLuaBridgeValue::Kind::Unsupported:
        // Unsupported results become nil, with the native type code logged.
        CCLog("not support return type = %s", value.asString().c_str());
        lua_pushnil(L);
        return;
    }
}

NS_CC_END
