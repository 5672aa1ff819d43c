#ifndef LANTERN_TEST_REGISTRATIONRECORDER_H
#define LANTERN_TEST_REGISTRATIONRECORDER_H

// Records what one run of the engine API registration hands to tolua++: the test executable
// is linked with the registration calls wrapped, and the wrappers note each call made while
// a recorder is active before passing it on.

#include <map>
#include <string>
#include <vector>

struct lua_State;

namespace lantern_test {

struct RegisteredClass
{
    std::string base;
    bool collector = false;
    // Lua names in the order of their first registration, with how often each was registered.
    std::vector<std::string> order;
    std::map<std::string, int> forms;
    std::vector<std::string> variables;
    std::vector<std::string> arrays;
    std::vector<std::string> constants;
};

struct Registration
{
    int usertypes = 0;
    int modules = 0;
    int begins = 0;
    int ends = 0;
    int functions = 0;
    int variables = 0;
    int arrays = 0;
    int constants = 0;
    std::vector<std::string> classOrder;
    std::map<std::string, RegisteredClass> classes;
    // Global functions in order of registration, and every global constant registration.
    std::vector<std::string> globalFunctions;
    std::vector<std::pair<std::string, double>> globalConstants;
};

// Runs tolua_Lantern_open on a fresh Lua state and returns what it registered.
Registration recordEngineRegistration();

}

#endif
