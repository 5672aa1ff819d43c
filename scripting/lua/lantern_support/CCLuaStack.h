#ifndef LANTERN_CCLUASTACK_H
#define LANTERN_CCLUASTACK_H

// Owns the program's Lua state and is the one place where native code runs Lua: it opens
// the state with every script API and the resource module loader, pushes native values
// and calls Lua functions kept as handler ids under the scripts' error handler.

extern "C" {
#include "lua.h"
}

#include "CCLuaValue.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCArray;

class CC_DLL CCLuaStack : public CCObject
{
public:
    // A new, autoreleased stack with its Lua environment built.
    static CCLuaStack* create();
    // Closes the Lua state.
    ~CCLuaStack() override;

    lua_State* getLuaState() { return m_state; }

    // Appends "<folder>/?.lua" to package.path.
    virtual void addSearchPath(const char* path);
    // Inserts the loader second in package.loaders, after the preload searcher.
    virtual void addLuaLoader(lua_CFunction func);

    virtual void removeScriptObjectByCCObject(CCObject* pObj);
    // What the engine owned at the address is gone: its userdata read as null.
    void removeScriptObjectByAddress(void* address);
    virtual void removeScriptHandler(int nHandler);
    // The function under the id stored again under a new id (left pushed); -1 when none.
    virtual int reallocateScriptHandler(int nHandler);

    // The chunk's result as executeFunction converts it; 0 when it does not compile.
    virtual int executeString(const char* codes);
    // 0 when the file ran, 1 when it could not be loaded or failed. Read plain.
    virtual int executeScriptFile(const char* filename);
    // The global's result; 0 when the global is not a function.
    virtual int executeGlobalFunction(const char* functionName);

    // Empties the Lua stack.
    virtual void clean();
    virtual void pushInt(int intValue);
    virtual void pushFloat(float floatValue);
    virtual void pushBoolean(bool boolValue);
    virtual void pushString(const char* stringValue);
    virtual void pushString(const char* stringValue, int length);
    virtual void pushNil();
    // Pushes the object with its Lua id; the object must not be null.
    virtual void pushCCObject(CCObject* objectValue, const char* typeName);
    virtual void pushCCLuaValue(const CCLuaValue& value);
    virtual void pushCCLuaValueDict(const CCLuaValueDict& dict);
    virtual void pushCCLuaValueArray(const CCLuaValueArray& array);
    // Pushes the function kept under the id and returns true; pushes nothing otherwise.
    virtual bool pushFunctionByHandler(int nHandler);

    // Calls the function lying below numArgs arguments. The result is read as an integer:
    // a number's integer part, 0 or 1 for a boolean, 0 for anything else or on error.
    virtual int executeFunction(int numArgs);
    // Calls the function kept under the id with the numArgs values on the stack and then
    // empties the stack, also when there is no such function (result 0).
    virtual int executeFunctionByHandler(int nHandler, int numArgs);
    // As above asking for numResults results, appended to the array last result first:
    // booleans as CCBool, numbers as CCDouble, texts as CCString, engine objects as they
    // are. 0 for a null array or a Lua error, otherwise 1.
    virtual int executeFunctionReturnArray(int nHandler, int numArgs, int numResults,
                                           CCArray* pResultArray);

    // False outside a Lua call; under one, raises the assertion as a Lua error.
    virtual bool handleAssert(const char* msg);

    // Called after each step of building a new stack's Lua environment, with the step's
    // name ("engine API", "reference tables", "print", "bridge", "loader"); null for none.
    // Lets tests see the order in which the environment is built.
    typedef void (*InitStepObserver)(lua_State* L, const char* step);
    static void setInitStepObserver(InitStepObserver observer);

    // Set and not empty: every new stack collects all its garbage at each function call,
    // which makes a result that hangs on the collector's timing show in the tests.
    static const char* const kCollectEachCallVariable;

protected:
    CCLuaStack();
    bool init();

private:
    // Logs and answers false when fewer than count values lie on the Lua stack.
    bool stackHolds(int count);
    // pcall of the function below numArgs arguments, under "__G__TRACKBACK__" when the
    // scripts define it (left below the results: hasTraceback). On error the message and
    // the handler are popped and false returned.
    bool protectedCall(int numArgs, int numResults, bool& hasTraceback);

protected:

    lua_State* m_state;
    // How many protected calls into Lua this stack is inside of.
    int m_callFromLua;
};

NS_CC_END

#endif
