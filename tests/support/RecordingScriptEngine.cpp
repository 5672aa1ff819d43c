/*
 * Acts as a script engine that runs no scripts. Each callback appends one line to the shared
 * Record, naming the call and its arguments, and the int callbacks return the stored m_result.
 * Pointers appear as %p text and null strings as "(null)", so tests can compare call sequences as
 * plain strings. Removal calls also keep the raw object pointer or handler number in their own
 * lists. The destructor marks the Record so a test can see when the engine was deleted.
 */
#include "support/RecordingScriptEngine.h"

#include <cstdio>

namespace lantern_test {

// Formats with %p, whose form is platform-defined, so expected lines match only when built with
// this same function.
std::string pointerText(const void* p)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "%p", p);
    return buf;
}

namespace {

// Keeps a null argument from being used to build a std::string, which would be undefined.
std::string text(const char* s)
{
    return s ? s : "(null)";
}

}

RecordingScriptEngine::RecordingScriptEngine(Record* record, lantern::ccScriptType type)
    : m_record(record), m_type(type)
{
}

RecordingScriptEngine::~RecordingScriptEngine()
{
    // The Record must outlive the engine; this flag lets a test see that the engine was deleted.
    m_record->destroyed = true;
}

// Every callback funnels through here, so calls lists lines in call order and each int callback
// returns m_result.
int RecordingScriptEngine::record(std::string line)
{
    m_record->calls.push_back(std::move(line));
    return m_result;
}

void RecordingScriptEngine::removeScriptObjectByCCObject(lantern::CCObject* pObj)
{
    // Keeps the pointer as well as the text, so tests can compare it without parsing.
    m_record->removedObjects.push_back(pObj);
    record("removeScriptObjectByCCObject " + pointerText(pObj));
}

void RecordingScriptEngine::removeScriptHandler(int nHandler)
{
    m_record->removedHandlers.push_back(nHandler);
    record("removeScriptHandler " + std::to_string(nHandler));
}

int RecordingScriptEngine::reallocateScriptHandler(int nHandler)
{
    return record("reallocateScriptHandler " + std::to_string(nHandler));
}

int RecordingScriptEngine::executeString(const char* codes)
{
    return record("executeString " + text(codes));
}

int RecordingScriptEngine::executeScriptFile(const char* filename)
{
    return record("executeScriptFile " + text(filename));
}

int RecordingScriptEngine::executeGlobalFunction(const char* functionName)
{
    return record("executeGlobalFunction " + text(functionName));
}

int RecordingScriptEngine::executeNodeEvent(lantern::CCNode* pNode, int nAction)
{
    return record("executeNodeEvent " + pointerText(pNode) + " " + std::to_string(nAction));
}

int RecordingScriptEngine::executeMenuItemEvent(lantern::CCMenuItem* pMenuItem)
{
    return record("executeMenuItemEvent " + pointerText(pMenuItem));
}

int RecordingScriptEngine::executeNotificationEvent(lantern::CCNotificationCenter* pNotificationCenter,
                                                    const char* pszName)
{
    return record("executeNotificationEvent " + pointerText(pNotificationCenter) + " " + text(pszName));
}

int RecordingScriptEngine::executeCallFuncActionEvent(lantern::CCCallFunc* pAction, lantern::CCObject* pTarget)
{
    return record("executeCallFuncActionEvent " + pointerText(pAction) + " " + pointerText(pTarget));
}

int RecordingScriptEngine::executeSchedule(int nHandler, float dt, lantern::CCNode* pNode)
{
    // %g keeps the delta short: 0.5 prints as 0.5, and 1/60 prints as 0.0166667.
    char buf[64];
    snprintf(buf, sizeof(buf), "%g", dt);
    return record("executeSchedule " + std::to_string(nHandler) + " " + buf + " " + pointerText(pNode));
}

int RecordingScriptEngine::executeLayerTouchesEvent(lantern::CCLayer* pLayer, int eventType, lantern::CCSet* pTouches)
{
    return record("executeLayerTouchesEvent " + pointerText(pLayer) + " " + std::to_string(eventType) + " " +
                  pointerText(pTouches));
}

int RecordingScriptEngine::executeLayerTouchEvent(lantern::CCLayer* pLayer, int eventType, lantern::CCTouch* pTouch)
{
    return record("executeLayerTouchEvent " + pointerText(pLayer) + " " + std::to_string(eventType) + " " +
                  pointerText(pTouch));
}

int RecordingScriptEngine::executeLayerKeypadEvent(lantern::CCLayer* pLayer, int eventType)
{
    return record("executeLayerKeypadEvent " + pointerText(pLayer) + " " + std::to_string(eventType));
}

int RecordingScriptEngine::executeAccelerometerEvent(lantern::CCLayer* pLayer,
                                                     lantern::CCAcceleration* pAccelerationValue)
{
    return record("executeAccelerometerEvent " + pointerText(pLayer) + " " + pointerText(pAccelerationValue));
}

int RecordingScriptEngine::executeEvent(int nHandler, const char* pEventName, lantern::CCObject* pEventSource,
                                        const char* pEventSourceClassName)
{
    return record("executeEvent " + std::to_string(nHandler) + " " + text(pEventName) + " " +
                  pointerText(pEventSource) + " " + text(pEventSourceClassName));
}

int RecordingScriptEngine::executeEventWithArgs(int nHandler, lantern::CCArray* pArgs)
{
    return record("executeEventWithArgs " + std::to_string(nHandler) + " " + pointerText(pArgs));
}

bool RecordingScriptEngine::handleAssert(const char* msg)
{
    // Recorded like the others, but always answers true whatever m_result holds.
    record("handleAssert " + text(msg));
    return true;
}

}
