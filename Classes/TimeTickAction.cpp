/*
 * Runs a Lua function as an interval action: each step pushes the progress and calls the function
 * by its handler id. The action takes over the id given to create and removes it through the
 * script engine when destroyed. For that reason, copying makes a fresh reference to the same
 * function instead of sharing the id.
 */
#include "TimeTickAction.h"

#include "CCLuaEngine.h"
#include "tolua_fix.h"
#include "script_support/CCScriptEngineManager.h"

USING_NS_CC;

namespace {

CCLuaEngine* luaEngine()
{
    return dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
}

// A new handler id for the function behind handler; 0 when there is none. The stack is
// left as it was, since a script's copy call may be running on it.
int referenceAgain(lua_State* L, int handler)
{
    const int top = lua_gettop(L);
    toluafix_get_function_by_refid(L, handler);
    // A fresh reference is made only when the id still resolves to a function.
    const int copy = lua_isfunction(L, -1) ? toluafix_ref_function(L, lua_gettop(L), 0) : 0;
    lua_settop(L, top);
    return copy;
}

}

TimeTickAction* TimeTickAction::create(float duration, int handler)
{
    TimeTickAction* action = new TimeTickAction();
    action->initWithDuration(duration);
    action->autorelease();
    action->m_handler = handler;
    return action;
}

TimeTickAction::~TimeTickAction()
{
    // 0 means no function is held, so there is nothing to remove.
    if (m_handler == 0)
    {
        return;
    }
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
    {
        engine->removeScriptHandler(m_handler);
    }
}

void TimeTickAction::update(float t)
{
    CCLuaEngine* engine = luaEngine();
    // Without a Lua engine or a handler, a step does nothing.
    if (!engine || m_handler == 0)
    {
        return;
    }
    CCLuaStack* stack = engine->getScriptStack();
    stack->pushFloat(t);
    stack->executeFunctionByHandler(m_handler, 1);
    stack->clean();
}

CCObject* TimeTickAction::copyWithZone(CCZone* zone)
{
    return copyAs<TimeTickAction>(zone, [this](TimeTickAction* copy) {
        copy->initWithDuration(m_fDuration);
        // A source without a handler gives nothing to copy, and a copy that already holds a
        // handler is left as it is.
        if (m_handler == 0 || copy->m_handler != 0)
        {
            return;
        }
        if (CCLuaEngine* engine = luaEngine())
        {
            copy->m_handler = referenceAgain(engine->getScriptStack()->getLuaState(), m_handler);
        }
    });
}
