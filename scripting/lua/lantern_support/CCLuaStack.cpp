/*
 * Owns the Lua state the engine runs in and carries every call into it. init builds the state in a
 * fixed order: the standard libraries, then the engine API, the reference tables, print, the class
 * bridge, the extensions and the loader, telling an optional observer after each step. Strings,
 * globals and stored handlers run through protectedCall, which first runs queued finalizers and
 * puts a traceback function below the callee; files use their own pcall. executeFunction turns the
 * single result into an int, and executeFunctionReturnArray boxes several results into an array.
 * m_callFromLua counts the calls in progress, so handleAssert raises a Lua error only where a
 * protected call is there to catch it.
 */
#include "CCLuaStack.h"

#include <cstdlib>
#include <memory>
#include <string>

extern "C" {
#include "luajit.h"
#include "lualib.h"
}

#include "CCLuaClassBridge.h"
#include "LuaGlobals.h"
#include "LuaBoxes.h"
#include "LuaExtensionManual.h"
#include "LuaFinalizers.h"
#include "LuaScriptOwnership.h"
#include "Lua_loader.h"
#include "tolua_fix.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#if defined(LANTERN_LUA_ENGINE_API)
#include "LuaLantern.h"
#endif

NS_CC_BEGIN

const char* const CCLuaStack::kCollectEachCallVariable = "LANTERN_LUA_COLLECT_EACH_CALL";

namespace {

using lua_binding::luaInsertTraceback;
using lua_binding::luaLogUnhandledError;
using lua_binding::luaPushGlobal;
using lua_binding::luaPushRawGlobal;

// Loads a script file as the Lua library's file loader would (plain, a first line that
// starts with '#' skipped, chunk named "@path"), but only from a regular file: a FIFO would
// hold the load for ever and a device would never end it.
int loadPlainFile(lua_State* L, const std::string& fullPath)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(
        CCFileUtils::readRegularFile(fullPath, CCFileUtils::kMaxFileDataSize, &size));
    // Whenever the file gives no data, the load fails with LUA_ERRFILE and a message on the stack,
    // as a failed load always leaves one.
    if (!data)
    {
        lua_pushfstring(L, "cannot open %s", fullPath.c_str());
        return LUA_ERRFILE;
    }
    const char* text = reinterpret_cast<const char*>(data.get());
    unsigned long start = 0;
    if (size > 0 && text[0] == '#')
    {
        // The line's end stays, so that line numbers still count it.
        while (start < size && text[start] != '\n')
        {
            ++start;
        }
    }
    // The chunk name starts with '@', which Lua reads as a file name in its messages and
    // tracebacks.
    return luaL_loadbuffer(L, text + start, size - start, ("@" + fullPath).c_str());
}

// The package table's field as the table holds it, pushed over the table, which is left
// below it; false, with nothing pushed, when a script has put something else there.
bool pushPackageField(lua_State* L, const char* field)
{
    luaPushRawGlobal(L, "package");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        CCLog("CCLuaStack: the package table is gone; its %s is left as it is", field);
        return false;
    }
    lua_pushstring(L, field);
    lua_rawget(L, -2);
    return true;
}

const char* printText(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    case LUA_TNONE:
        return "none";
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TTABLE:
        return "table";
    case LUA_TFUNCTION:
        return "function";
    case LUA_TLIGHTUSERDATA:
        return "lightuserdata";
    case LUA_TTHREAD:
        return "thread";
    default:
        break;
    }
    // Numbers and strings get their text here; lua_tostring turns a number argument into a string
    // in place, which does no harm since print drops its arguments. A userdata has no text and
    // shows as its type name.
    const char* text = lua_tostring(L, index);
    return text ? text : lua_typename(L, lua_type(L, index));
}

int lua_print(lua_State* L)
{
    std::string line;
    int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i)
    {
        if (i > 1)
        {
            line += '\t';
        }
        line += printText(L, i);
    }
    // One log line per print call, the values joined by tabs as the standard print joins them.
    CCDebugLogLine(line.c_str());
    return 0;
}

// Process-wide, not per state: it must be set before a stack is created to see that stack's steps.
CCLuaStack::InitStepObserver s_initStepObserver = nullptr;

void noteInitStep(lua_State* L, const char* step)
{
    if (s_initStepObserver)
    {
        s_initStepObserver(L, step);
    }
}

// The test suite's stress run: a script result that depends on when Lua collects a
// userdata shows at once instead of on some other machine's allocation pattern. Plain
// LuaJIT runs finalizers with hooks off, so none collects at a finalizer's own calls: a
// proxy a finalizer makes is never finalized inside its maker's run by the hook alone.
void collectAtEveryCallWhenAsked(lua_State* L)
{
    const char* asked = getenv(CCLuaStack::kCollectEachCallVariable);
    if (!asked || !*asked)
    {
        return;
    }
    lua_sethook(
        L,
        [](lua_State* state, lua_Debug*) {
            // Skipped while finalizers run, so a collection never starts inside one.
            if (!lua_binding::luaRunningFinalizers(state))
            {
                lua_gc(state, LUA_GCCOLLECT, 0);
            }
        },
        LUA_MASKCALL, 0);
}

const luaL_Reg kGlobalFunctions[] = {
    {"print", lua_print},
    {nullptr, nullptr},
};

// A function result for the result array: the native object of a live engine object, a
// boxed value for booleans, numbers and texts; null for anything else. tolua++ reads the
// index after pushing values of its own: it must be absolute.
CCObject* resultObject(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    case LUA_TBOOLEAN:
        return CCBool::create(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
        return CCDouble::create(lua_tonumber(L, index));
    case LUA_TSTRING:
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return CCString::create(std::string(text, length));
    }
    case LUA_TUSERDATA:
    {
        // tolua++ leaves values behind when it checks a userdata of no bound class.
        int top = lua_gettop(L);
        tolua_Error error = {};
        bool isObject = tolua_isusertype(L, index, "CCObject", 0, &error) != 0;
        // Restores the stack to its height before the check, dropping whatever tolua++ left.
        lua_settop(L, top);
        if (!isObject)
        {
            return nullptr;
        }
        // Only a userdata that tolua++ knows as a CCObject or one of its subclasses gets here.
        return static_cast<CCObject*>(tolua_tousertype(L, index, nullptr));
    }
    default:
        return nullptr;
    }
}

}

CCLuaStack::CCLuaStack()
    : m_state(nullptr)
    , m_callFromLua(0)
{
}

CCLuaStack::~CCLuaStack()
{
    if (m_state)
    {
        // lua_close turns the compiler off and still runs the finalizers through the traces
        // it kept, where this LuaJIT can go round a trace's exits for ever. The state's last
        // code (the finalizers, the handlers of what the close lets go) runs interpreted.
        luaJIT_setmode(m_state, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        luaJIT_setmode(m_state, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
        lua_binding::luaLetGoBeforeClose(m_state);
        lua_close(m_state);
    }
}

CCLuaStack* CCLuaStack::create()
{
    CCLuaStack* stack = new CCLuaStack();
    stack->init();
    // init always answers true here; the caller must retain the autoreleased stack to keep it past
    // the frame, as the engine does.
    stack->autorelease();
    return stack;
}

bool CCLuaStack::init()
{
    m_state = luaL_newstate();
    luaL_openlibs(m_state);
    lua_binding::luaGuardFinalizers(m_state);
#if defined(LANTERN_LUA_ENGINE_API)
    tolua_Lantern_open(m_state);
#endif
    noteInitStep(m_state, "engine API");
    toluafix_open(m_state);
    noteInitStep(m_state, "reference tables");
    // luaL_register leaves the _G table on the stack; the pop takes it off again.
    luaL_register(m_state, "_G", kGlobalFunctions);
    lua_pop(m_state, 1);
    noteInitStep(m_state, "print");
    CCLuaClassBridge::luaopen_luaclass(m_state);
    noteInitStep(m_state, "bridge");
#if defined(LANTERN_LUA_ENGINE_API)
    register_all_lantern_extension_manual(m_state);
#endif
    noteInitStep(m_state, "extensions");
    addLuaLoader(lantern_lua_loader);
    noteInitStep(m_state, "loader");
    // Last, so none of the set-up steps above runs under the per-call collection.
    collectAtEveryCallWhenAsked(m_state);
    return true;
}

void CCLuaStack::setInitStepObserver(InitStepObserver observer)
{
    s_initStepObserver = observer;
}

void CCLuaStack::addSearchPath(const char* path)
{
    if (!path)
    {
        CCLog("CCLuaStack: can not add a null search path");
        return;
    }
    if (!pushPackageField(m_state, "path"))
    {
        return;
    }
    // Example: a package.path of "./?.lua" and a search path of "scripts" give
    // "./?.lua;scripts/?.lua"; a missing or non-string package.path gives ";scripts/?.lua".
    const char* current = lua_type(m_state, -1) == LUA_TSTRING ? lua_tostring(m_state, -1) : "";
    lua_pushstring(m_state, "path");
    lua_pushfstring(m_state, "%s;%s/?.lua", current, path);
    // The stack holds package, old value, key and new value, so the package table is at -4; the
    // pop then drops the old value and package.
    lua_rawset(m_state, -4);
    lua_pop(m_state, 2);
}

void CCLuaStack::addLuaLoader(lua_CFunction func)
{
    if (!func)
    {
        return;
    }
    if (!pushPackageField(m_state, "loaders"))
    {
        return;
    }
    if (!lua_istable(m_state, -1))
    {
        lua_pop(m_state, 2);
        CCLog("CCLuaStack: package.loaders is no table; no loader added");
        return;
    }
    // Everything from the second place on moves up one, the last first.
    for (int i = static_cast<int>(lua_objlen(m_state, -1)) + 1; i > 2; --i)
    {
        lua_rawgeti(m_state, -1, i - 1);
        lua_rawseti(m_state, -2, i);
    }
    lua_pushcfunction(m_state, func);
    lua_rawseti(m_state, -2, 2);
    lua_pushstring(m_state, "loaders");
    // The key goes under the table so rawset can store package.loaders back into the package table
    // at -3; the last pop removes package.
    lua_insert(m_state, -2);
    lua_rawset(m_state, -3);
    lua_pop(m_state, 1);
}

void CCLuaStack::removeScriptObjectByCCObject(CCObject* pObj)
{
    if (pObj)
    {
        lua_binding::luaForgetObject(m_state, pObj->m_nLuaID);
        toluafix_remove_ccobject_by_refid(m_state, pObj->m_nLuaID);
    }
}

void CCLuaStack::removeScriptObjectByAddress(void* address)
{
    lua_binding::luaForgetAddress(m_state, address);
}

void CCLuaStack::removeScriptHandler(int nHandler)
{
    toluafix_remove_function_by_refid(m_state, nHandler);
}

int CCLuaStack::reallocateScriptHandler(int nHandler)
{
    toluafix_get_function_by_refid(m_state, nHandler);
    // A value that is not a function is left on the stack and -1 is answered; the engine's wrapper
    // empties the stack.
    if (!lua_isfunction(m_state, -1))
    {
        return -1;
    }
    return toluafix_ref_function(m_state, lua_gettop(m_state), 0);
}

int CCLuaStack::executeString(const char* codes)
{
    if (!codes)
    {
        CCLog("CCLuaStack: can not run a null string");
        return 0;
    }
    // A syntax error is logged and its message popped; nothing runs and the answer is 0.
    if (luaL_loadstring(m_state, codes) != 0)
    {
        luaLogUnhandledError(m_state);
        lua_pop(m_state, 1);
        return 0;
    }
    return executeFunction(0);
}

int CCLuaStack::executeScriptFile(const char* filename)
{
    if (!filename)
    {
        CCLog("CCLuaStack: can not run a script without a file name");
        // Unlike executeString, 1 means failure here and 0 success.
        return 1;
    }
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(filename);
    // Queued finalizers run before the file; the count marks a call in progress for handleAssert
    // from the load to the end of the pcall.
    lua_binding::luaRunPendingFinalizers(m_state);
    ++m_callFromLua;
    int error = loadPlainFile(m_state, fullPath);
    if (!error)
    {
        // LUA_MULTRET keeps every value the chunk returns on the stack for the caller to clean.
        error = lua_pcall(m_state, 0, LUA_MULTRET, 0);
    }
    --m_callFromLua;
    if (error)
    {
        luaLogUnhandledError(m_state);
        lua_pop(m_state, 1);
        return 1;
    }
    return 0;
}

int CCLuaStack::executeGlobalFunction(const char* functionName)
{
    if (!functionName)
    {
        return 0;
    }
    luaPushGlobal(m_state, functionName);
    if (!lua_isfunction(m_state, -1))
    {
        // A missing global, or one that is not a function, is popped and answers 0.
        lua_pop(m_state, 1);
        return 0;
    }
    return executeFunction(0);
}

void CCLuaStack::clean()
{
    lua_settop(m_state, 0);
}

void CCLuaStack::pushInt(int intValue)
{
    lua_pushinteger(m_state, intValue);
}

void CCLuaStack::pushFloat(float floatValue)
{
    lua_pushnumber(m_state, floatValue);
}

void CCLuaStack::pushBoolean(bool boolValue)
{
    lua_pushboolean(m_state, boolValue);
}

void CCLuaStack::pushString(const char* stringValue)
{
    lua_pushstring(m_state, stringValue);
}

void CCLuaStack::pushString(const char* stringValue, int length)
{
    // A null text or a negative length pushes nil instead of reading from it.
    if (!stringValue || length < 0)
    {
        lua_pushnil(m_state);
        return;
    }
    lua_pushlstring(m_state, stringValue, length);
}

void CCLuaStack::pushNil()
{
    lua_pushnil(m_state);
}

void CCLuaStack::pushCCObject(CCObject* objectValue, const char* typeName)
{
    if (!objectValue)
    {
        lua_pushnil(m_state);
        return;
    }
    toluafix_pushusertype_ccobject(m_state, objectValue->m_uID, &objectValue->m_nLuaID, objectValue, typeName);
}

void CCLuaStack::pushCCLuaValue(const CCLuaValue& value)
{
    switch (value.getType())
    {
    case CCLuaValueTypeInt:
        pushInt(value.intValue());
        break;
    case CCLuaValueTypeFloat:
        pushFloat(value.floatValue());
        break;
    case CCLuaValueTypeBoolean:
        pushBoolean(value.booleanValue());
        break;
    case CCLuaValueTypeString:
        pushString(value.stringValue().c_str(), static_cast<int>(value.stringValue().size()));
        break;
    // Dictionaries and arrays recurse through pushCCLuaValue, so nested values become nested
    // tables.
    case CCLuaValueTypeDict:
        pushCCLuaValueDict(value.dictValue());
        break;
    case CCLuaValueTypeArray:
        pushCCLuaValueArray(value.arrayValue());
        break;
    case CCLuaValueTypeCCObject:
        pushCCObject(value.ccobjectValue(), value.getObjectTypename().c_str());
        break;
    }
}

void CCLuaStack::pushCCLuaValueDict(const CCLuaValueDict& dict)
{
    lua_newtable(m_state);
    for (const auto& entry : dict)
    {
        lua_pushlstring(m_state, entry.first.c_str(), entry.first.size());
        pushCCLuaValue(entry.second);
        lua_rawset(m_state, -3);
    }
}

void CCLuaStack::pushCCLuaValueArray(const CCLuaValueArray& array)
{
    lua_newtable(m_state);
    int index = 1;
    for (const CCLuaValue& value : array)
    {
        pushCCLuaValue(value);
        lua_rawseti(m_state, -2, index++);
    }
}

bool CCLuaStack::pushFunctionByHandler(int nHandler)
{
    toluafix_get_function_by_refid(m_state, nHandler);
    if (!lua_isfunction(m_state, -1))
    {
        // On failure nothing is left pushed; on success the function is at the top.
        lua_pop(m_state, 1);
        return false;
    }
    return true;
}

bool CCLuaStack::stackHolds(int count)
{
    if (count < 0 || lua_gettop(m_state) < count)
    {
        CCLog("CCLuaStack: %d values were expected on the Lua stack, %d are there", count, lua_gettop(m_state));
        return false;
    }
    return true;
}

bool CCLuaStack::protectedCall(int numArgs, int numResults, bool& hasTraceback)
{
    // Where a handler may run, the script's queued finalizers may too.
    lua_binding::luaRunPendingFinalizers(m_state);
    // Below the function: pcall leaves it there after the call.
    const int tracebackIndex = luaInsertTraceback(m_state, -(numArgs + 1));
    // Index 0 means no traceback function was put in; pcall then runs without a handler and the
    // raw message comes back.
    hasTraceback = tracebackIndex != 0;

    ++m_callFromLua;
    int error = lua_pcall(m_state, numArgs, numResults, tracebackIndex);
    --m_callFromLua;
    if (error)
    {
        if (!hasTraceback)
        {
            luaLogUnhandledError(m_state);
        }
        // The error value, and the traceback function below it when there is one, are popped,
        // leaving the stack as it was under the callee.
        lua_pop(m_state, hasTraceback ? 2 : 1);
        return false;
    }
    return true;
}

int CCLuaStack::executeFunction(int numArgs)
{
    if (numArgs < 0 || !stackHolds(numArgs + 1))
    {
        return 0;
    }
    if (!lua_isfunction(m_state, -(numArgs + 1)))
    {
        lua_pop(m_state, numArgs + 1);
        return 0;
    }

    bool hasTraceback = false;
    // One result is asked for, so exactly one value sits over the traceback function after the
    // call.
    if (!protectedCall(numArgs, 1, hasTraceback))
    {
        return 0;
    }
    int ret = 0;
    // Numbers, and strings that convert to numbers, give an int, so a handler returning "5" yields
    // 5; true gives 1, and nil, false, tables and the rest give 0.
    if (lua_isnumber(m_state, -1))
    {
        ret = static_cast<int>(lua_tointeger(m_state, -1));
    }
    else if (lua_isboolean(m_state, -1))
    {
        ret = lua_toboolean(m_state, -1);
    }
    lua_pop(m_state, hasTraceback ? 2 : 1);
    return ret;
}

int CCLuaStack::executeFunctionByHandler(int nHandler, int numArgs)
{
    int ret = 0;
    // An id with no function behind it answers 0 and, like every other path, leaves the stack
    // emptied.
    if (stackHolds(numArgs) && pushFunctionByHandler(nHandler))
    {
        if (numArgs > 0)
        {
            // The function is pushed last, so it is moved under its arguments, giving the order f,
            // a, b that pcall needs.
            lua_insert(m_state, -(numArgs + 1));
        }
        ret = executeFunction(numArgs);
    }
    lua_settop(m_state, 0);
    return ret;
}

int CCLuaStack::executeFunctionReturnArray(int nHandler, int numArgs, int numResults, CCArray* pResultArray)
{
    if (!pResultArray)
    {
        return 0;
    }
    // Nothing is called without arguments: every caller passes at least the table view.
    if (!stackHolds(numArgs))
    {
        lua_settop(m_state, 0);
        return 0;
    }
    if (numArgs > 0 && pushFunctionByHandler(nHandler))
    {
        lua_insert(m_state, -(numArgs + 1));
        if (numResults > 0 && !lua_checkstack(m_state, numResults + 1))
        {
            CCLog("CCLuaStack: no room on the Lua stack for %d results", numResults);
            lua_settop(m_state, 0);
            return 0;
        }
        bool hasTraceback = false;
        if (!protectedCall(numArgs, numResults > 0 ? numResults : 0, hasTraceback))
        {
            return 0;
        }
        if (numResults <= 0)
        {
            lua_settop(m_state, 0);
            return 0;
        }
        for (int i = 0; i < numResults; ++i)
        {
            // Results are read from the top down, so they are appended in reverse: a handler
            // returning 100, 40 adds 40 and then 100. pcall pads missing results with nil, which
            // is logged and dropped.
            if (CCObject* result = resultObject(m_state, lua_gettop(m_state)))
            {
                pResultArray->addObject(result);
            }
            else
            {
                CCLog("CCLuaStack: dropped a %s result of handler %d: not a boolean, number, text or object",
                      lua_typename(m_state, lua_type(m_state, -1)), nHandler);
            }
            lua_pop(m_state, 1);
        }
    }
    // Also drops the traceback function left under the results. The answer is 1 whenever the array
    // and the arguments were there, even when the id had no function.
    lua_settop(m_state, 0);
    return 1;
}

bool CCLuaStack::handleAssert(const char* msg)
{
    // No call of this stack is running, so a Lua error raised here would have nothing to catch it;
    // false is answered instead.
    if (m_callFromLua == 0)
    {
        return false;
    }
    // luaL_error does not return: the error unwinds to the innermost protected call.
    luaL_error(m_state, "ASSERT FAILED ON LUA EXECUTE: %s", msg ? msg : "unknown");
    return true;
}

NS_CC_END
