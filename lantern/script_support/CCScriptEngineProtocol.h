#ifndef LANTERN_CCSCRIPTENGINEPROTOCOL_H
#define LANTERN_CCSCRIPTENGINEPROTOCOL_H

// The engine's only way to reach a script engine: objects keep handler ids and ask the
// installed engine to run them when something happens.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCObject;
class CCNode;
class CCMenuItem;
class CCNotificationCenter;
class CCCallFunc;
class CCLayer;
class CCSet;
class CCTouch;
struct CCAcceleration;
class CCArray;

enum ccScriptType
{
    kScriptTypeNone = 0,
    kScriptTypeLua,
    // A second scripting language; no engine of this system reports it.
    kScriptTypeJavascript
};

// Touch phases handed to the layer touch events.
enum
{
    CCTOUCHBEGAN = 0,
    CCTOUCHMOVED,
    CCTOUCHENDED,
    CCTOUCHCANCELLED,
    ccTouchMax
};

class CC_DLL CCScriptEngineProtocol
{
public:
    virtual ~CCScriptEngineProtocol() {}

    virtual ccScriptType getScriptType() { return kScriptTypeNone; }
    virtual void removeScriptObjectByCCObject(CCObject* pObj) = 0;
    // What the engine owned at the address, no CCObject (a singleton, a member of another
    // object), is gone: what scripts hold of it must read as null.
    virtual void removeScriptObjectByAddress(void* address) {}
    virtual void removeScriptHandler(int nHandler) {}
    virtual int reallocateScriptHandler(int nHandler) { return -1; }
    virtual int executeString(const char* codes) = 0;
    virtual int executeScriptFile(const char* filename) = 0;
    virtual int executeGlobalFunction(const char* functionName) = 0;
    virtual int executeNodeEvent(CCNode* pNode, int nAction) = 0;
    virtual int executeMenuItemEvent(CCMenuItem* pMenuItem) = 0;
    virtual int executeNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName) = 0;
    virtual int executeCallFuncActionEvent(CCCallFunc* pAction, CCObject* pTarget = nullptr) = 0;
    virtual int executeSchedule(int nHandler, float dt, CCNode* pNode = nullptr) = 0;
    virtual int executeLayerTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches) = 0;
    virtual int executeLayerTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch) = 0;
    virtual int executeLayerKeypadEvent(CCLayer* pLayer, int eventType) = 0;
    virtual int executeAccelerometerEvent(CCLayer* pLayer, CCAcceleration* pAccelerationValue) = 0;
    virtual int executeEvent(int nHandler, const char* pEventName, CCObject* pEventSource = nullptr,
                             const char* pEventSourceClassName = nullptr) = 0;
    virtual int executeEventWithArgs(int nHandler, CCArray* pArgs) { return 0; }
    virtual bool handleAssert(const char* msg) = 0;
};

NS_CC_END

#endif
