#ifndef LANTERN_CCLUAENGINE_H
#define LANTERN_CCLUAENGINE_H

// The engine's Lua script engine: turns each native event into its fixed list of Lua
// arguments, calls the stored handler through the Lua stack and leaves the stack empty.

#include "CCLuaStack.h"
#include "script_support/CCScriptEngineProtocol.h"

NS_CC_BEGIN

namespace extension {
class CCTableView;
}

// The table view's script handler kinds, as the script API names them.
enum
{
    kTableViewScroll = 0,
    kTableViewZoom,
    kTableCellTouched,
    kTableCellHighLight,
    kTableCellUnhighLight,
    kTableCellWillRecycle,
    kTableCellSizeForIndex,
    kTableCellSizeAtIndex,
    kNumberOfCellsInTableView,
};

class CC_DLL CCLuaEngine : public CCScriptEngineProtocol
{
public:
    // The process's engine, created with its whole Lua environment on the first call.
    static CCLuaEngine* defaultEngine();
    ~CCLuaEngine() override;

    CCLuaStack* getScriptStack() { return m_stack; }

    ccScriptType getScriptType() override { return kScriptTypeLua; }
    void removeScriptObjectByCCObject(CCObject* pObj) override;
    void removeScriptObjectByAddress(void* address) override;
    void removeScriptHandler(int nHandler) override;
    int reallocateScriptHandler(int nHandler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;

    // Each event returns the handler's result as the stack converts it; 0 without a handler.
    int executeNodeEvent(CCNode* pNode, int nAction) override;
    int executeMenuItemEvent(CCMenuItem* pMenuItem) override;
    int executeNotificationEvent(CCNotificationCenter* pNotificationCenter, const char* pszName) override;
    int executeCallFuncActionEvent(CCCallFunc* pAction, CCObject* pTarget = nullptr) override;
    int executeSchedule(int nHandler, float dt, CCNode* pNode = nullptr) override;
    int executeLayerTouchesEvent(CCLayer* pLayer, int eventType, CCSet* pTouches) override;
    int executeLayerTouchEvent(CCLayer* pLayer, int eventType, CCTouch* pTouch) override;
    int executeLayerKeypadEvent(CCLayer* pLayer, int eventType) override;
    int executeAccelerometerEvent(CCLayer* pLayer, CCAcceleration* pAccelerationValue) override;
    int executeEvent(int nHandler, const char* pEventName, CCObject* pEventSource = nullptr,
                     const char* pEventSourceClassName = nullptr) override;
    int executeEventWithArgs(int nHandler, CCArray* pArgs) override;
    bool handleAssert(const char* msg) override;

    virtual void addSearchPath(const char* path);
    virtual void addLuaLoader(lua_CFunction func);

    // The table view's delegate and data source events; results of the size and count
    // kinds are appended to pResultArray.
    int executeTableViewEvent(int nEventType, extension::CCTableView* pTableView, void* pValue,
                              CCArray* pResultArray);

private:
    CCLuaEngine();

    CCLuaStack* m_stack;
};

NS_CC_END

#endif
