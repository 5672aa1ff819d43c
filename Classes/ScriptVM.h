#ifndef TALVOK_SCRIPTVM_H
#define TALVOK_SCRIPTVM_H

// The game's helper on the Lua state: the global GetGlobal, globals set to native objects,
// and protected calls of Lua code and of global functions with values pushed as they are.

#include <string>
#include <vector>

#include "Singleton.h"

struct lua_State;

class ScriptVM : public Singleton<ScriptVM>
{
public:
    // A value passed to a Lua function: a string, or a number when isNumber.
    struct Argument
    {
        std::string text;
        double number = 0;
        bool isNumber = false;
    };

    void setLuaState(lua_State* L);
    lua_State* getLuaState() const { return m_state; }

    // Sets the global to p as a userdata of the registered type; the stack stays as it was.
    void setUserTypePointer(const char* global, const char* type, void* p);
    // Runs the chunk with the traceback handler; false when it does not compile or raises.
    bool callString(const char* code);
    // Calls the global function with the arguments; false, with one log line, when there
    // is no such function or it raises. The stack stays as it was.
    bool callFunction(const std::string& name, const std::vector<Argument>& args);

    // Lua: the global named by its first argument (a string or a number), else nil.
    static int GetGlobal(lua_State* L);
    // Lua error handler: debug.traceback (message, 2) when there is one, else the message.
    static int ErrorHandle(lua_State* L);

private:
    lua_State* m_state = nullptr;
};

#endif
