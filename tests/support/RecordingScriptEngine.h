#ifndef LANTERN_TEST_RECORDINGSCRIPTENGINE_H
#define LANTERN_TEST_RECORDINGSCRIPTENGINE_H

// A script engine that records every call the engine makes to it, one line each, and
// answers with a settable result. Tests install it through CCScriptEngineManager.

#include <string>
#include <vector>

#include "script_support/CCScriptEngineProtocol.h"

namespace lantern_test {

class RecordingScriptEngine : public lantern::CCScriptEngineProtocol
{
public:
    // calls and removedObjects outlive the engine when the manager destroys it.
    struct Record
    {
        std::vector<std::string> calls;
        std::vector<const lantern::CCObject*> removedObjects;
        std::vector<int> removedHandlers;
        bool destroyed = false;
    };

    explicit RecordingScriptEngine(Record* record, lantern::ccScriptType type = lantern::kScriptTypeLua);
    ~RecordingScriptEngine() override;

    // The int that every execute call returns.
    void setResult(int result) { m_result = result; }

    lantern::ccScriptType getScriptType() override { return m_type; }
    void removeScriptObjectByCCObject(lantern::CCObject* pObj) override;
    void removeScriptHandler(int nHandler) override;
    int reallocateScriptHandler(int nHandler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int executeNodeEvent(lantern::CCNode* pNode, int nAction) override;
    int executeMenuItemEvent(lantern::CCMenuItem* pMenuItem) override;
    int executeNotificationEvent(lantern::CCNotificationCenter* pNotificationCenter, const char* pszName) override;
    int executeCallFuncActionEvent(lantern::CCCallFunc* pAction, lantern::CCObject* pTarget) override;
    int executeSchedule(int nHandler, float dt, lantern::CCNode* pNode) override;
    int executeLayerTouchesEvent(lantern::CCLayer* pLayer, int eventType, lantern::CCSet* pTouches) override;
    int executeLayerTouchEvent(lantern::CCLayer* pLayer, int eventType, lantern::CCTouch* pTouch) override;
    int executeLayerKeypadEvent(lantern::CCLayer* pLayer, int eventType) override;
    int executeAccelerometerEvent(lantern::CCLayer* pLayer, lantern::CCAcceleration* pAccelerationValue) override;
    int executeEvent(int nHandler, const char* pEventName, lantern::CCObject* pEventSource,
                     const char* pEventSourceClassName) override;
    int executeEventWithArgs(int nHandler, lantern::CCArray* pArgs) override;
    bool handleAssert(const char* msg) override;

private:
    int record(std::string line);

    Record* m_record;
    lantern::ccScriptType m_type;
    int m_result = 0;
};

// Text form of a pointer in recorded lines, so tests can build the expected line.
std::string pointerText(const void* p);

}

#endif
