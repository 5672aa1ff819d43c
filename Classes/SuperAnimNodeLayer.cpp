/*
 * Passes an animation node's section ends and time events on to a script. Each report looks up the
 * Lua stack and handler behind the stored CCCallFunc, pushes its arguments and runs the function.
 * The callback is retained from setFunc until it is replaced or the layer is destroyed. A report
 * with no handler, or with no Lua engine, does nothing.
 */
#include "SuperAnimNodeLayer.h"

#include "CCLuaEngine.h"
#include "actions/CCCallFunc.h"
#include "script_support/CCScriptEngineManager.h"

USING_NS_CC;

namespace SuperAnim {

namespace {

// The stack of the Lua engine and the callback's handler, when both are there.
CCLuaStack* luaStackFor(CCCallFunc* callback, int& handler)
{
    // A null callback, or one without a script handler, gives 0 and no stack.
    handler = callback ? callback->getScriptHandler() : 0;
    if (handler == 0)
    {
        return nullptr;
    }
    // Another script engine, or none at all, gives null, so the report is dropped.
    auto* engine = dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
    return engine ? engine->getScriptStack() : nullptr;
}

}

SuperAnimNodeLayer::~SuperAnimNodeLayer()
{
    // Gives back the reference that setFunc took.
    if (m_callback)
    {
        m_callback->release();
    }
}

SuperAnimNodeLayer* SuperAnimNodeLayer::create()
{
    SuperAnimNodeLayer* layer = new SuperAnimNodeLayer();
    // The layer is not yet autoreleased, so a failed init deletes it directly.
    if (!layer->init())
    {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SuperAnimNodeLayer::init()
{
    // Releases any callback held before and leaves none.
    setFunc(nullptr);
    return CCNode::init();
}

void SuperAnimNodeLayer::setFunc(CCCallFunc* callback)
{
    // The new callback is retained before the old one is released, so passing the callback already
    // held keeps it alive.
    if (callback)
    {
        callback->retain();
    }
    if (m_callback)
    {
        m_callback->release();
    }
    m_callback = callback;
}

void SuperAnimNodeLayer::OnAnimSectionEnd(int nodeId, const std::string& sectionName)
{
    notify("end", sectionName, nodeId, nullptr);
}

void SuperAnimNodeLayer::OnTimeEvent(int nodeId, const std::string& sectionName, int eventId)
{
    notify("event", sectionName, nodeId, &eventId);
}

void SuperAnimNodeLayer::notify(const char* kind, const std::string& sectionName, int nodeId, const int* eventId)
{
    int handler = 0;
    CCLuaStack* stack = luaStackFor(m_callback, handler);
    if (!stack)
    {
        return;
    }
    // Held while the script runs: it may replace the callback or drop this node.
    retain();
    stack->pushString(kind);
    stack->pushString(sectionName.c_str(), static_cast<int>(sectionName.size()));
    stack->pushInt(nodeId);
    if (eventId)
    {
        stack->pushInt(*eventId);
    }
    // An end gets three arguments; an event gets four, because its id was pushed as well.
    stack->executeFunctionByHandler(handler, eventId ? 4 : 3);
    stack->clean();
    release();
}

}
