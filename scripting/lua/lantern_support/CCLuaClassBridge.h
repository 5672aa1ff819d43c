#ifndef LANTERN_CCLUACLASSBRIDGE_H
#define LANTERN_CCLUACLASSBRIDGE_H

// The scripts' global CCLuaClassBridge: callStaticMethod(className, methodName, args) runs
// a method of a class registered in CCLuaClassRegistry and answers true and the result, or
// false and a code. A table as args selects the method named "<methodName>:", which gets
// the table as a dictionary; anything else selects the method without arguments.

extern "C" {
#include "lua.h"
}

#include "CCLuaBridgeValue.h"

NS_CC_BEGIN

class CC_DLL CCLuaClassBridge
{
public:
    enum
    {
        kBadArguments = -1,  // not three arguments, or a name that is not a string
        kClassNotFound = -2,
        kNoMethodName = -3,  // the method name is empty
        kMethodThrew = -4,
        kMethodNotFound = -5,
    };

    // Records the state and sets the global table with its one function.
    static int luaopen_luaclass(lua_State* L);
    // The C function behind callStaticMethod; always two results.
    static int callClassStaticMethod(lua_State* L);
    // Pushes a native value as Lua: None nil, dictionaries as tables, unsupported as nil.
    static void pushValue(lua_State* L, const CCLuaBridgeValue& value);
};

NS_CC_END

#endif
