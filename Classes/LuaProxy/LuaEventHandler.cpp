/*
 * Carries engine callbacks into one Lua function named by a tolua function-table id: control and
 * menu actions, edit box events, keypad keys, animation completion, and table and scroll view
 * events. Each callback pushes its arguments on the installed engine's stack. It then calls the
 * function through the stack's executeFunctionByHandler, or through runLuaFunction for the table
 * roles that need a value back. The handler retains every control and edit box it attaches to and
 * lets go of them in detachFromControls, which the destructor runs before any Lua cleanup. Lua
 * resources are released only while liveState finds the state the handler was made for still
 * installed.
 */
#include "LuaEventHandler.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "CCBReader/CCBAnimationManager.h"
#include "CCLuaEngine.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "LuaBindingSupport.h"
#include "LuaGlobals.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "script_support/CCScriptEngineManager.h"
#include "tolua++.h"
#include "tolua_fix.h"
#include "touch_dispatcher/CCTouch.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {

// Null when no script engine is installed or it is not a CCLuaEngine; every callback then returns
// without calling Lua.
CCLuaStack* installedStack()
{
    CCLuaEngine* engine = dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
    return engine ? engine->getScriptStack() : nullptr;
}

// Pushes the function kept under the id; false, with nothing left pushed, when there is none.
bool pushLuaFunction(lua_State* L, int handler)
{
    // The lookup leaves one value on top in either case, so the failing path pops it and the stack
    // is as the caller left it.
    toluafix_get_function_by_refid(L, handler);
    if (lua_isfunction(L, -1))
    {
        return true;
    }
    lua_pop(L, 1);
    return false;
}

// Calls the function under the id with the n arguments on top of the stack, for one result.
// With a number wanted: the result as an integer (0 or 1 for a boolean, 1 for any other
// value), popped. Otherwise 1, the result left on the stack for the caller to read and pop.
// 0, with the arguments gone, when there is no function or it fails.
int runLuaFunction(lua_State* L, int handler, int n, bool wantNumber)
{
    if (!pushLuaFunction(L, handler))
    {
        // The caller's arguments are dropped here too, so no caller has to clean up after a
        // missing function.
        lua_pop(L, n);
        return 0;
    }
    if (n > 0)
    {
        // lua_pcall needs the function beneath its arguments: with n = 2 the stack a, b, f becomes
        // f, a, b; with n = 0 it is already in place.
        lua_insert(L, -(n + 1));
    }
    // 0 means no message handler was placed; otherwise it is an absolute slot, used both as
    // pcall's handler and to remove that handler afterwards, so only the result or error stays on
    // top.
    const int errorHandler = lua_binding::luaInsertTraceback(L, -(n + 1));
    const int failed = lua_pcall(L, n, 1, errorHandler);
    if (errorHandler)
    {
        lua_remove(L, errorHandler);
    }
    if (failed)
    {
        if (!errorHandler)
        {
            lua_binding::luaLogUnhandledError(L);
        }
        lua_pop(L, 1);
        return 0;
    }
    if (!wantNumber)
    {
        return 1;
    }
    // Anything but a number or boolean, nil included, counts as 1: a function that returns nothing
    // gives 1, one that returns false gives 0.
    int result = 1;
    if (lua_isnumber(L, -1))
    {
        result = lua_binding::luaNumberTo<int>(lua_tonumber(L, -1));
    }
    else if (lua_isboolean(L, -1))
    {
        result = lua_toboolean(L, -1) ? 1 : 0;
    }
    lua_pop(L, 1);
    return result;
}

void pushObject(lua_State* L, CCObject* object, const char* type)
{
    if (!object)
    {
        lua_pushnil(L);
        return;
    }
    toluafix_pushusertype_ccobject(L, object->m_uID, &object->m_nLuaID, object, type);
}

}

LuaEventHandler::LuaEventHandler()
    : m_state(nullptr),
      m_handler(0),
      m_reference(LUA_NOREF),
      m_multiTouches(false),
      m_priority(0),
      m_swallows(false),
      m_manager(nullptr)
{
}

LuaEventHandler::~LuaEventHandler()
{
    // Runs whatever the state, so controls and boxes stop calling into this handler before
    // anything else is torn down.
    detachFromControls();
    // A handler that outlives its Lua state has nothing left to let go of.
    lua_State* L = liveState();
    if (!L)
    {
        return;
    }
    if (m_reference != LUA_NOREF)
    {
        luaL_unref(L, LUA_REGISTRYINDEX, m_reference);
    }
    forgetFunction(L);
}

void LuaEventHandler::forgetFunction(lua_State* L)
{
    // Each id was made for this handler alone; the function table would otherwise keep
    // every function (and what it closes over) for the life of the state.
    if (m_handler > 0)
    {
        toluafix_remove_function_by_refid(L, m_handler);
    }
}

LuaEventHandler* LuaEventHandler::create(lua_State* L)
{
    LuaEventHandler* handler = new LuaEventHandler();
    // With no state given and no Lua engine installed, m_state stays null; the handler then never
    // takes a registry reference and liveState always returns null.
    if (!L)
    {
        CCLuaStack* stack = installedStack();
        L = stack ? stack->getLuaState() : nullptr;
    }
    handler->m_state = L;
    handler->autorelease();
    return handler;
}

lua_State* LuaEventHandler::liveState() const
{
    CCLuaStack* stack = installedStack();
    // Compared by pointer: after the engine's state is replaced, a handler made for the old one
    // gets null and leaves the old pointer alone.
    return stack && stack->getLuaState() == m_state ? m_state : nullptr;
}

LuaEventHandler* LuaEventHandler::handle(int handler, bool multiTouches, int priority, bool swallows)
{
    if (m_reference != LUA_NOREF)
    {
        if (m_state)
        {
            luaL_unref(m_state, LUA_REGISTRYINDEX, m_reference);
        }
        m_reference = LUA_NOREF;
    }
    // The old function is dropped only when the id changes: handle(5) twice keeps function 5,
    // while handle(6) after handle(5) removes 5 from the function table.
    if (m_state && handler != m_handler)
    {
        forgetFunction(m_state);
    }
    m_handler = handler;
    m_multiTouches = multiTouches;
    m_priority = priority;
    m_swallows = swallows;
    // Id 0 takes nothing: there is no function to keep, and raising here would end a
    // process that called outside a protected call.
    if (handler != 0 && m_state && lua_gettop(m_state) > 0)
    {
        m_reference = luaL_ref(m_state, LUA_REGISTRYINDEX);
    }
    return this;
}

LuaEventHandler* LuaEventHandler::handle(CCBAnimationManager* manager, int handler)
{
    if (handler > 0)
    {
        handle(handler);
    }
    m_manager = manager;
    if (manager)
    {
        manager->setDelegate(this);
    }
    return this;
}

void LuaEventHandler::completedAnimationSequenceNamed(const char* name)
{
    CCLuaStack* stack = installedStack();
    if (!m_handler || !stack)
    {
        return;
    }
    lua_State* L = stack->getLuaState();
    // Lua receives, in order, the manager (nil when none is set), the name (nil when null) and
    // this handler.
    pushObject(L, m_manager, "CCBAnimationManager");
    if (name)
    {
        lua_pushstring(L, name);
    }
    else
    {
        lua_pushnil(L);
    }
    pushObject(L, this, "LuaEventHandler");
    stack->executeFunctionByHandler(m_handler, 3);
}

LuaEventHandler* LuaEventHandler::setTypename(const char* name)
{
    m_typename = name ? name : "";
    return this;
}

void LuaEventHandler::callWithSender(CCObject* sender, const char* fallbackType, const int* event)
{
    CCLuaStack* stack = installedStack();
    if (!m_handler || !stack)
    {
        return;
    }
    // After setTypename("CCControlButton") a control's sender reaches Lua as that type; with no
    // typename controlAction senders arrive as CCControl and action senders as CCObject.
    pushObject(stack->getLuaState(), sender, m_typename.empty() ? fallbackType : m_typename.c_str());
    if (event)
    {
        stack->pushInt(*event);
    }
    stack->executeFunctionByHandler(m_handler, event ? 2 : 1);
}

void LuaEventHandler::controlAction(CCObject* sender, CCControlEvent event)
{
    const int value = static_cast<int>(event);
    callWithSender(sender, "CCControl", &value);
}

void LuaEventHandler::action(CCObject* sender)
{
    callWithSender(sender, "CCObject", nullptr);
}

void LuaEventHandler::attachToControl(CCControl* control, CCControlEvent events)
{
    if (!control)
    {
        return;
    }
    control->addTargetWithActionForControlEvents(this, cccontrol_selector(LuaEventHandler::controlAction), events);
    // Each call adds an entry and a retain, so attaching the same control twice means two removals
    // and two releases on detach.
    control->retain();
    m_controls.emplace_back(control, events);
}

void LuaEventHandler::attachToEditBox(CCEditBox* box)
{
    if (!box)
    {
        return;
    }
    box->setDelegate(this);
    box->retain();
    m_editBoxes.push_back(box);
}

void LuaEventHandler::detachFromControls()
{
    std::vector<std::pair<CCControl*, CCControlEvent>> controls;
    // The lists are emptied before the loops, so a second call, such as the destructor's after an
    // explicit detach, finds nothing and releases nothing twice.
    controls.swap(m_controls);
    for (const auto& attached : controls)
    {
        attached.first->removeTargetWithActionForControlEvents(
            this, cccontrol_selector(LuaEventHandler::controlAction), attached.second);
        attached.first->release();
    }
    std::vector<CCEditBox*> boxes;
    boxes.swap(m_editBoxes);
    for (CCEditBox* box : boxes)
    {
        // A box handed to another delegate since keeps that one.
        if (box->getDelegate() == this)
        {
            box->setDelegate(nullptr);
        }
        box->release();
    }
}

void LuaEventHandler::editBoxEvent(const char* event, CCEditBox* box)
{
    CCLuaStack* stack = installedStack();
    // Unlike the other callbacks this one checks liveState, so nothing runs once the installed
    // state is not the one the handler was made for.
    lua_State* L = liveState();
    if (!m_handler || !event || !L)
    {
        return;
    }
    // Known to the host with its ids first, so that tolua.cast takes the light userdata
    // for the live box it is, and for nothing once the box is gone.
    pushObject(L, box, "CCEditBox");
    lua_pop(L, 1);
    lua_pushstring(L, event);
    lua_pushlightuserdata(L, box);
    stack->executeFunctionByHandler(m_handler, 2);
}

void LuaEventHandler::editBoxEditingDidBegin(CCEditBox* box)
{
    editBoxEvent("begin", box);
}

void LuaEventHandler::editBoxEditingDidEnd(CCEditBox* box)
{
    editBoxEvent("end", box);
}

void LuaEventHandler::editBoxTextChanged(CCEditBox* box)
{
    editBoxEvent("change", box);
}

void LuaEventHandler::editBoxTextChanged(CCEditBox* box, const std::string&)
{
    editBoxTextChanged(box);
}

void LuaEventHandler::editBoxReturn(CCEditBox* box)
{
    editBoxEvent("return", box);
}

void LuaEventHandler::callWithInt(int value)
{
    CCLuaStack* stack = installedStack();
    if (!m_handler || !stack)
    {
        return;
    }
    stack->pushInt(value);
    stack->executeFunctionByHandler(m_handler, 1);
}

void LuaEventHandler::keyBackClicked()
{
    callWithInt(0);
}

void LuaEventHandler::keyMenuClicked()
{
    callWithInt(1);
}

CCSize LuaEventHandler::cellSizeForTable(CCTableView* table)
{
    CCLuaStack* stack = installedStack();
    if (!m_handler || !stack)
    {
        return CCSizeZero;
    }
    lua_State* L = stack->getLuaState();
    // The call is f("cellSize", table); only a non-nil CCSize userdata result is used, and any
    // other result, a failure or no handler gives CCSizeZero.
    lua_pushstring(L, "cellSize");
    pushObject(L, table, "CCTableView");
    if (!runLuaFunction(L, m_handler, 2, false))
    {
        return CCSizeZero;
    }
    CCSize size = CCSizeZero;
    tolua_Error err;
    // tolua's usertype test also accepts nil, hence the separate nil check.
    if (tolua_isusertype(L, -1, "CCSize", 0, &err) && !lua_isnil(L, -1))
    {
        if (const CCSize* value = static_cast<const CCSize*>(tolua_tousertype(L, -1, nullptr)))
        {
            size = *value;
        }
    }
    lua_pop(L, 1);
    return size;
}

CCTableViewCell* LuaEventHandler::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCLuaStack* stack = installedStack();
    if (!m_handler || !stack)
    {
        return nullptr;
    }
    lua_State* L = stack->getLuaState();
    // Dequeued before the call so Lua can reuse it: the call is f("cellAtIndex", table, idx, cell)
    // with a cell, f("cellAtIndex", table, idx) without one.
    CCTableViewCell* reusable = table ? table->dequeueCell() : nullptr;
    lua_pushstring(L, "cellAtIndex");
    pushObject(L, table, "CCTableView");
    lua_pushinteger(L, static_cast<lua_Integer>(idx));
    int n = 3;
    if (reusable)
    {
        pushObject(L, reusable, "CCTableViewCell");
        ++n;
    }
    if (!runLuaFunction(L, m_handler, n, false))
    {
        return reusable;
    }
    CCTableViewCell* cell = reusable;
    tolua_Error err;
    // An explicit nil gives no cell; a result that is neither nil nor a cell keeps the dequeued
    // one.
    if (lua_isnil(L, -1))
    {
        cell = nullptr;
    }
    else if (tolua_isusertype(L, -1, "CCTableViewCell", 0, &err))
    {
        cell = static_cast<CCTableViewCell*>(tolua_tousertype(L, -1, nullptr));
    }
    lua_pop(L, 1);
    return cell;
}

unsigned int LuaEventHandler::numberOfCellsInTableView(CCTableView* table)
{
    CCLuaStack* stack = installedStack();
    if (!m_handler || !stack)
    {
        return 0;
    }
    lua_State* L = stack->getLuaState();
    lua_pushstring(L, "numberOfCells");
    pushObject(L, table, "CCTableView");
    const int count = runLuaFunction(L, m_handler, 2, true);
    // The result goes through runLuaFunction's number rules and negatives are clamped: returning
    // 12 gives 12, -3 gives 0, nothing gives 1.
    return count > 0 ? static_cast<unsigned int>(count) : 0;
}

void LuaEventHandler::tableCellTouched(CCTableView* table, CCTableViewCell* cell)
{
    tableCellTouched(table, cell, nullptr);
}

void LuaEventHandler::tableCellTouched(CCTableView* table, CCTableViewCell* cell, CCTouch* touch)
{
    CCLuaStack* stack = installedStack();
    if (!m_handler || !stack)
    {
        return;
    }
    lua_State* L = stack->getLuaState();
    lua_pushstring(L, "cellTouched");
    pushObject(L, table, "CCTableView");
    pushObject(L, cell, "CCTableViewCell");
    // Without a touch Lua receives nil in its place.
    pushObject(L, touch, "CCTouch");
    // The result is ignored; asking for a number only makes runLuaFunction pop it.
    runLuaFunction(L, m_handler, 4, true);
}

void LuaEventHandler::callWithView(const char* event, CCObject* view, const char* type)
{
    CCLuaStack* stack = installedStack();
    if (!m_handler || !stack)
    {
        return;
    }
    lua_State* L = stack->getLuaState();
    lua_pushstring(L, event);
    pushObject(L, view, type);
    runLuaFunction(L, m_handler, 2, true);
}

void LuaEventHandler::scrollViewDidScroll(CCScrollView* view)
{
    callWithView("scroll", view, "CCScrollView");
}

void LuaEventHandler::scrollViewDidZoom(CCScrollView* view)
{
    callWithView("zoom", view, "CCScrollView");
}
