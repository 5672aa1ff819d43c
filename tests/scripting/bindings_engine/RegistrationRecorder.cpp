/*
 * Records one run of tolua_Lantern_open. recordEngineRegistration points g_recording at a local
 * Registration around that call, and each extern "C" wrapper, standing in for one tolua
 * registration function, notes the call there and then forwards it to its __real_ counterpart.
 * Named tolua_beginmodule calls push onto g_modules and tolua_endmodule pops, so functions,
 * constants, variables and arrays are filed under the class of the innermost named module, or as
 * globals when none is open. While g_recording is null the wrappers only forward.
 */
#include "RegistrationRecorder.h"

#include "LuaLantern.h"
#include "lua.hpp"

namespace lantern_test {

namespace {

// Non-null only for the duration of tolua_Lantern_open inside recordEngineRegistration, where it
// points at that function's local result.
Registration* g_recording = nullptr;
// Names of the modules open inside the global module; empty while only the global one is.
std::vector<std::string> g_modules;

RegisteredClass* currentClass()
{
    if (!g_recording || g_modules.empty())
        return nullptr;
    // operator[] creates an empty entry when the module's name was never passed to tolua_cclass.
    return &g_recording->classes[g_modules.back()];
}

}

Registration recordEngineRegistration()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    tolua_open(L);  // the runtime's own tables, outside the record
    Registration result;
    // Cleared so that a module left on the stack by an earlier run cannot make the first members
    // of this run look like class members.
    g_modules.clear();
    g_recording = &result;
    tolua_Lantern_open(L);
    // Cleared before result is returned, because the pointer would otherwise refer to a finished
    // stack frame on the next wrapped call.
    g_recording = nullptr;
    lua_close(L);
    return result;
}

}

using lantern_test::g_modules;
using lantern_test::g_recording;

extern "C" {

void __real_tolua_usertype(lua_State* L, const char* type);
void __real_tolua_module(lua_State* L, const char* name, int hasvar);
void __real_tolua_beginmodule(lua_State* L, const char* name);
void __real_tolua_endmodule(lua_State* L);
void __real_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col);
void __real_tolua_function(lua_State* L, const char* name, lua_CFunction func);
void __real_tolua_constant(lua_State* L, const char* name, lua_Number value);
void __real_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);
void __real_tolua_array(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);

void __wrap_tolua_usertype(lua_State* L, const char* type)
{
    if (g_recording)
        ++g_recording->usertypes;
    __real_tolua_usertype(L, type);
}

void __wrap_tolua_module(lua_State* L, const char* name, int hasvar)
{
    if (g_recording)
        ++g_recording->modules;
    __real_tolua_module(L, name, hasvar);
}

void __wrap_tolua_beginmodule(lua_State* L, const char* name)
{
    if (g_recording) {
        ++g_recording->begins;
        if (name)
            g_modules.push_back(name);
    }
    __real_tolua_beginmodule(L, name);
}

void __wrap_tolua_endmodule(lua_State* L)
{
    if (g_recording) {
        ++g_recording->ends;
        if (!g_modules.empty())
            g_modules.pop_back();
    }
    __real_tolua_endmodule(L);
}

void __wrap_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col)
{
    if (g_recording) {
        g_recording->classOrder.push_back(lname);
        lantern_test::RegisteredClass& cls = g_recording->classes[lname];
        cls.base = base ? base : "";
        cls.collector = col != nullptr;
    }
    __real_tolua_cclass(L, lname, name, base, col);
}

void __wrap_tolua_function(lua_State* L, const char* name, lua_CFunction func)
{
    if (g_recording) {
        ++g_recording->functions;
        if (lantern_test::RegisteredClass* cls = lantern_test::currentClass()) {
            // Registering new three times gives order [new] and forms[new] == 3, while functions
            // still grows by three.
            if (cls->forms[name]++ == 0)
                cls->order.push_back(name);
        } else {
            g_recording->globalFunctions.push_back(name);
        }
    }
    __real_tolua_function(L, name, func);
}

void __wrap_tolua_constant(lua_State* L, const char* name, lua_Number value)
{
    if (g_recording) {
        ++g_recording->constants;
        if (lantern_test::RegisteredClass* cls = lantern_test::currentClass())
            cls->constants.push_back(name);
        else
            g_recording->globalConstants.emplace_back(name, value);
    }
    __real_tolua_constant(L, name, value);
}

void __wrap_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set)
{
    if (g_recording) {
        ++g_recording->variables;
        // Outside a class, variables and arrays are counted but not named.
        if (lantern_test::RegisteredClass* cls = lantern_test::currentClass())
            cls->variables.push_back(name);
    }
    __real_tolua_variable(L, name, get, set);
}

void __wrap_tolua_array(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set)
{
    if (g_recording) {
        ++g_recording->arrays;
        if (lantern_test::RegisteredClass* cls = lantern_test::currentClass())
            cls->arrays.push_back(name);
    }
    __real_tolua_array(L, name, get, set);
}

}
