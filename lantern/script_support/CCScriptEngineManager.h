#ifndef LANTERN_CCSCRIPTENGINEMANAGER_H
#define LANTERN_CCSCRIPTENGINEMANAGER_H

// Holds the one installed script engine; a null engine means no scripting is active.

#include "script_support/CCScriptEngineProtocol.h"

NS_CC_BEGIN

class CC_DLL CCScriptEngineManager
{
public:
    ~CCScriptEngineManager();

    static CCScriptEngineManager* sharedManager();
    static void purgeSharedManager();

    CCScriptEngineProtocol* getScriptEngine() { return m_pScriptEngine; }
    // Destroys the engine installed before; installing the engine already in place changes nothing.
    void setScriptEngine(CCScriptEngineProtocol* pScriptEngine);
    void removeScriptEngine();

    // Tells the installed engine, if there is one, that what the engine owned at the address
    // is gone (CCScriptEngineProtocol::removeScriptObjectByAddress). Makes no manager.
    static void removeScriptObjectByAddress(void* address);

private:
    CCScriptEngineManager() : m_pScriptEngine(nullptr) {}

    CCScriptEngineProtocol* m_pScriptEngine;
};

NS_CC_END

#endif
