/*
 * Implements the engine's script protocol for Lua on one shared CCLuaStack, which defaultEngine
 * creates and retains. Each event method first finds the handler id, from the node, the layer's
 * entry, the notification center, the action or the table view, and a name for the event kind. It
 * answers 0 when either is missing. Otherwise it keeps the event's object alive with
 * EventTargetHold, pushes a fixed list of arguments and calls callHandler, which empties the
 * stack. The table view's size and count kinds instead collect the handler's results into the
 * caller's array.
 */
#include "CCLuaEngine.h"

#include "GUI/CCScrollView/CCTableView.h"

#include "actions/CCCallFunc.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "menu_nodes/CCMenuItem.h"
#include "platform/CCAccelerometerDelegate.h"
#include "platform/CCCommon.h"
#include "script_support/CCTouchScriptHandlerEntry.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouch.h"

NS_CC_BEGIN

namespace {

// Set by defaultEngine and cleared by the destructor when it is this engine; null before the first
// call and after that engine is gone.
CCLuaEngine* s_defaultEngine = nullptr;

// Only enter, exit and cleanup reach a Lua engine; the transition names stay for the
// interface's sake.
const char* nodeEventName(int nAction)
{
    switch (nAction)
    {
    case kCCNodeOnEnter:
        return "enter";
    case kCCNodeOnExit:
        return "exit";
    case kCCNodeOnEnterTransitionDidFinish:
        return "enterTransitionFinish";
    case kCCNodeOnExitTransitionDidStart:
        return "exitTransitionStart";
    case kCCNodeOnCleanup:
        return "cleanup";
    default:
        // Any other action value gives null, and executeNodeEvent then answers 0 without calling
        // anything.
        return nullptr;
    }
}

const char* touchPhaseName(int eventType)
{
    switch (eventType)
    {
    case CCTOUCHBEGAN:
        return "began";
    case CCTOUCHMOVED:
        return "moved";
    case CCTOUCHENDED:
        return "ended";
    case CCTOUCHCANCELLED:
        return "cancelled";
    default:
        return nullptr;
    }
}

const char* keypadEventName(int eventType)
{
    switch (eventType)
    {
    case kTypeBackClicked:
        return "backClicked";
    case kTypeMenuClicked:
        return "menuClicked";
    default:
        // Only the back and menu keys reach a script; any other key type answers 0.
        return nullptr;
    }
}

// Keeps the object whose event Lua handles alive until the engine code that raised the event
// is done with it: the handler may take it out of the scene, and with it the last reference,
// while that code goes on with it (a table view asking its count in reloadData, a node
// telling its exit). Let go of by the handler, it goes when the frame's pool drains.
class EventTargetHold
{
public:
    explicit EventTargetHold(CCObject* target) : m_target(target)
    {
        if (m_target)
        {
            m_target->retain();
        }
    }

    ~EventTargetHold()
    {
        if (!m_target)
        {
            return;
        }
        // Example: an object with one other reference has two while the hold lasts; if the handler
        // drops that other one, the hold's is the last, and a release would delete the object
        // while the caller still uses it, so it is autoreleased instead.
        if (m_target->isSingleReference())
        {
            m_target->autorelease();
        }
        else
        {
            m_target->release();
        }
    }

    // Not copyable: a copy would release a reference it never retained.
    EventTargetHold(const EventTargetHold&) = delete;
    EventTargetHold& operator=(const EventTargetHold&) = delete;

private:
    CCObject* m_target;
};

// 0 when the layer keeps no entry.
int handlerOf(CCScriptHandlerEntry* pEntry)
{
    return pEntry ? pEntry->getHandler() : 0;
}

int touchHandlerOf(CCLayer* pLayer)
{
    return pLayer ? handlerOf(pLayer->getScriptTouchHandlerEntry()) : 0;
}

// t[key] = value, the value narrowed to single precision as every pushed coordinate is.
void setTableNumber(lua_State* L, int key, float value)
{
    lua_pushnumber(L, value);
    // The new number sits over the table, so the table is at -2; rawseti pops the number and
    // bypasses any metatable.
    lua_rawseti(L, -2, key);
}

// Every event ends so: the handler called with the values pushed for it, the stack emptied.
int callHandler(CCLuaStack* stack, int nHandler, int numArgs)
{
    // clean runs whatever the call answered, so the next event starts on an empty stack.
    int ret = stack->executeFunctionByHandler(nHandler, numArgs);
    stack->clean();
    return ret;
}

// Pushes one element of executeEventWithArgs' array as its Lua value.
void pushArgument(CCLuaStack* stack, CCObject* pObject)
{
    // Types are tried in this order: integers, strings, doubles, floats, booleans; any other
    // object, or a null element, reaches pushCCObject, which pushes a null as nil.
    if (CCInteger* pInteger = dynamic_cast<CCInteger*>(pObject))
    {
        stack->pushInt(pInteger->getValue());
    }
    else if (CCString* pString = dynamic_cast<CCString*>(pObject))
    {
        stack->pushString(pString->getCString(), static_cast<int>(pString->length()));
    }
    else if (CCDouble* pDouble = dynamic_cast<CCDouble*>(pObject))
    {
        // Narrowed to float like the other numbers pushed here, so a double of 0.1 reaches Lua as
        // the float nearest to it, 0.10000000149011612, not as 0.1.
        stack->pushFloat(static_cast<float>(pDouble->getValue()));
    }
    else if (CCFloat* pFloat = dynamic_cast<CCFloat*>(pObject))
    {
        stack->pushFloat(pFloat->getValue());
    }
    else if (CCBool* pBool = dynamic_cast<CCBool*>(pObject))
    {
        stack->pushBoolean(pBool->getValue());
    }
    else
    {
        stack->pushCCObject(pObject, "CCObject");
    }
}

}

CCLuaEngine* CCLuaEngine::defaultEngine()
{
    if (!s_defaultEngine)
    {
        // Stored first: building the Lua environment may already ask for the engine.
        s_defaultEngine = new CCLuaEngine();
        s_defaultEngine->m_stack = CCLuaStack::create();
        // create hands back an autoreleased stack; this reference keeps it for the engine's life,
        // and the destructor releases it.
        s_defaultEngine->m_stack->retain();
    }
    return s_defaultEngine;
}

CCLuaEngine::CCLuaEngine()
    : m_stack(nullptr)
{
}

CCLuaEngine::~CCLuaEngine()
{
    CC_SAFE_RELEASE(m_stack);
    if (s_defaultEngine == this)
    {
        s_defaultEngine = nullptr;
    }
}

void CCLuaEngine::removeScriptObjectByCCObject(CCObject* pObj)
{
    m_stack->removeScriptObjectByCCObject(pObj);
}

void CCLuaEngine::removeScriptObjectByAddress(void* address)
{
    m_stack->removeScriptObjectByAddress(address);
}

void CCLuaEngine::removeScriptHandler(int nHandler)
{
    m_stack->removeScriptHandler(nHandler);
}

int CCLuaEngine::reallocateScriptHandler(int nHandler)
{
    int ret = m_stack->reallocateScriptHandler(nHandler);
    // The stack's reallocation leaves the function on the Lua stack; clean drops it once the new
    // id is taken.
    m_stack->clean();
    return ret;
}

int CCLuaEngine::executeString(const char* codes)
{
    int ret = m_stack->executeString(codes);
    m_stack->clean();
    return ret;
}

int CCLuaEngine::executeScriptFile(const char* filename)
{
    int ret = m_stack->executeScriptFile(filename);
    // executeScriptFile leaves every value the chunk returned on the stack; clean drops them so
    // they do not pile up from file to file.
    m_stack->clean();
    return ret;
}

int CCLuaEngine::executeGlobalFunction(const char* functionName)
{
    int ret = m_stack->executeGlobalFunction(functionName);
    m_stack->clean();
    return ret;
}

bool CCLuaEngine::handleAssert(const char* msg)
{
    // When the stack raises the Lua error it does not come back here, since luaL_error never
    // returns; clean runs only when the answer is false.
    bool ret = m_stack->handleAssert(msg);
    m_stack->clean();
    return ret;
}

void CCLuaEngine::addSearchPath(const char* path)
{
    m_stack->addSearchPath(path);
}

void CCLuaEngine::addLuaLoader(lua_CFunction func)
{
    m_stack->addLuaLoader(func);
}

int CCLuaEngine::executeNodeEvent(CCNode* pNode, int nAction)
{
    int nHandler = pNode ? pNode->getScriptHandler() : 0;
    const char* name = nodeEventName(nAction);
    // A missing handler or an event kind with no name ends the event before anything is held or
    // pushed.
    if (!nHandler || !name)
    {
        return 0;
    }
    EventTargetHold hold(pNode);
    m_stack->pushString(name);
    return callHandler(m_stack, nHandler, 1);
}

int CCLuaEngine::executeMenuItemEvent(CCMenuItem* pMenuItem)
{
    int nHandler = pMenuItem ? pMenuItem->getScriptTapHandler() : 0;
    // Ids at or below zero count as no handler here, so -1 is skipped as well as 0.
    if (nHandler <= 0)
    {
        return 0;
    }
    EventTargetHold hold(pMenuItem);
    // The handler is called as handler(tag, item).
    m_stack->pushInt(pMenuItem->getTag());
    m_stack->pushCCObject(pMenuItem, "CCMenuItem");
    return callHandler(m_stack, nHandler, 2);
}

int CCLuaEngine::executeNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName)
{
    if (!pNotificationCenter || !pszName)
    {
        return 0;
    }
    // 0 and -1 both mean that no Lua observer has the name.
    int nHandler = pNotificationCenter->getObserverHandlerByName(pszName);
    if (nHandler <= 0)
    {
        return 0;
    }
    // No hold: only the name reaches the handler, so no object is passed that could vanish under
    // the call.
    m_stack->pushString(pszName);
    return callHandler(m_stack, nHandler, 1);
}

int CCLuaEngine::executeCallFuncActionEvent(CCCallFunc* pAction, CCObject* pTarget)
{
    // A copy made after the function was gone holds -1: no handler either.
    int nHandler = pAction ? pAction->getScriptHandler() : 0;
    if (nHandler <= 0)
    {
        return 0;
    }
    // The action is held for the call too, so the handler cannot drop its last reference while the
    // action is still being run.
    EventTargetHold holdAction(pAction);
    if (!pTarget)
    {
        return callHandler(m_stack, nHandler, 0);
    }
    EventTargetHold holdTarget(pTarget);
    m_stack->pushCCObject(pTarget, "CCNode");
    return callHandler(m_stack, nHandler, 1);
}

int CCLuaEngine::executeSchedule(int nHandler, float dt, CCNode* pNode)
{
    (void)pNode;
    if (!nHandler)
    {
        return 0;
    }
    // A null node holds nothing; the handler gets only the elapsed time.
    EventTargetHold hold(pNode);
    m_stack->pushFloat(dt);
    return callHandler(m_stack, nHandler, 1);
}

int CCLuaEngine::executeLayerTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches)
{
    int nHandler = touchHandlerOf(pLayer);
    const char* phase = touchPhaseName(eventType);
    if (!nHandler || !phase)
    {
        return 0;
    }
    EventTargetHold hold(pLayer);
    m_stack->pushString(phase);
    lua_State* L = m_stack->getLuaState();
    // The touches go into one flat table: two touches give keys 1 to 6 as x1, y1, id1, x2, y2,
    // id2, in the set's iteration order; a null set sends the table empty.
    lua_newtable(L);
    if (pTouches)
    {
        int key = 1;
        for (CCSetIterator it = pTouches->begin(); it != pTouches->end(); ++it)
        {
            // Every element of the set is taken to be a touch.
            CCTouch* pTouch = static_cast<CCTouch*>(*it);
            const CCPoint location = pTouch->getLocation();
            setTableNumber(L, key++, location.x);
            setTableNumber(L, key++, location.y);
            lua_pushinteger(L, pTouch->getID());
            lua_rawseti(L, -2, key++);
        }
    }
    // The handler is called as handler(phase, table).
    return callHandler(m_stack, nHandler, 2);
}

int CCLuaEngine::executeLayerTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch)
{
    int nHandler = touchHandlerOf(pLayer);
    const char* phase = touchPhaseName(eventType);
    // A null touch ends the event as well, since its location is needed.
    if (!nHandler || !phase || !pTouch)
    {
        return 0;
    }
    EventTargetHold hold(pLayer);
    const CCPoint location = pTouch->getLocation();
    m_stack->pushString(phase);
    m_stack->pushFloat(location.x);
    m_stack->pushFloat(location.y);
    m_stack->pushCCObject(pLayer, "CCLayer");
    return callHandler(m_stack, nHandler, 4);
}

int CCLuaEngine::executeLayerKeypadEvent(CCLayer* pLayer, int eventType)
{
    int nHandler = pLayer ? handlerOf(pLayer->getScriptKeypadHandlerEntry()) : 0;
    const char* key = keypadEventName(eventType);
    if (!nHandler || !key)
    {
        return 0;
    }
    EventTargetHold hold(pLayer);
    m_stack->pushString(key);
    return callHandler(m_stack, nHandler, 1);
}

int CCLuaEngine::executeAccelerometerEvent(CCLayer* pLayer, CCAcceleration* pAccelerationValue)
{
    int nHandler = pLayer ? handlerOf(pLayer->getScriptAccelerateHandlerEntry()) : 0;
    if (!nHandler || !pAccelerationValue)
    {
        return 0;
    }
    EventTargetHold hold(pLayer);
    // Components and timestamp are narrowed to float: a timestamp of 100000.123 arrives as
    // 100000.125, floats near 100000 being 1/128 apart.
    m_stack->pushFloat(static_cast<float>(pAccelerationValue->x));
    m_stack->pushFloat(static_cast<float>(pAccelerationValue->y));
    m_stack->pushFloat(static_cast<float>(pAccelerationValue->z));
    m_stack->pushFloat(static_cast<float>(pAccelerationValue->timestamp));
    return callHandler(m_stack, nHandler, 4);
}

int CCLuaEngine::executeEvent(int nHandler, const char* pEventName, CCObject* pEventSource,
                              const char* pEventSourceClassName)
{
    if (!nHandler)
    {
        return 0;
    }
    EventTargetHold hold(pEventSource);
    // The handler gets handler(name) or handler(name, source); a null class name is pushed as
    // CCObject, and a null event name reaches Lua as nil, as lua_pushstring gives for null.
    m_stack->pushString(pEventName);
    int numArgs = 1;
    if (pEventSource)
    {
        m_stack->pushCCObject(pEventSource, pEventSourceClassName ? pEventSourceClassName : "CCObject");
        ++numArgs;
    }
    return callHandler(m_stack, nHandler, numArgs);
}

int CCLuaEngine::executeEventWithArgs(int nHandler, CCArray* pArgs)
{
    if (!nHandler || !pArgs)
    {
        return 0;
    }
    lua_State* L = m_stack->getLuaState();
    // Room for one slot per element is made before any is pushed; when it cannot be had, nothing
    // is pushed and the handler is not called.
    if (!lua_checkstack(L, static_cast<int>(pArgs->count())))
    {
        CCLog("CCLuaEngine: no room on the Lua stack for %u event arguments", pArgs->count());
        return 0;
    }
    int numArgs = 0;
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(pArgs, pObject)
    {
        pushArgument(m_stack, pObject);
        ++numArgs;
    }
    // Called directly, without callHandler: executeFunctionByHandler already empties the stack on
    // every path.
    return m_stack->executeFunctionByHandler(nHandler, numArgs);
}

int CCLuaEngine::executeTableViewEvent(int nEventType, extension::CCTableView* pTableView, void* pValue,
                                       CCArray* pResultArray)
{
    // Only the kinds from kTableViewScroll to kNumberOfCellsInTableView, 0 to 8, are handled; the
    // rest answer 0.
    if (!pTableView || nEventType < kTableViewScroll || nEventType > kNumberOfCellsInTableView)
    {
        return 0;
    }
    const int nHandler = pTableView->getScriptHandler(nEventType);
    if (!nHandler)
    {
        return 0;
    }
    EventTargetHold hold(pTableView);
    switch (nEventType)
    {
    case kTableViewScroll:
    case kTableViewZoom:
        m_stack->pushCCObject(pTableView, "CCTableView");
        return callHandler(m_stack, nHandler, 1);
    // pValue is taken as the cell; a null cell reaches the handler as nil.
    case kTableCellTouched:
    case kTableCellHighLight:
    case kTableCellUnhighLight:
    case kTableCellWillRecycle:
        m_stack->pushCCObject(pTableView, "CCTableView");
        m_stack->pushCCObject(static_cast<extension::CCTableViewCell*>(pValue), "CCTableViewCell");
        return callHandler(m_stack, nHandler, 2);
    case kTableCellSizeForIndex:
    case kTableCellSizeAtIndex:
        // For the size kinds pValue points to the unsigned cell index; without it nothing is
        // called.
        if (!pValue)
        {
            return 0;
        }
        m_stack->pushCCObject(pTableView, "CCTableView");
        // The handler gets (view, index); kTableCellSizeForIndex expects two results and
        // kTableCellSizeAtIndex one, appended to pResultArray.
        m_stack->pushInt(static_cast<int>(*static_cast<unsigned int*>(pValue)));
        return m_stack->executeFunctionReturnArray(nHandler, 2, nEventType == kTableCellSizeForIndex ? 2 : 1,
                                                   pResultArray);
    // Only kNumberOfCellsInTableView is left to reach here: handler(view), with one result
    // expected.
    default:
        m_stack->pushCCObject(pTableView, "CCTableView");
        return m_stack->executeFunctionReturnArray(nHandler, 1, 1, pResultArray);
    }
}

NS_CC_END
