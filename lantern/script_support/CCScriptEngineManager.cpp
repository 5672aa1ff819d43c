#include "script_support/CCScriptEngineManager.h"

NS_CC_BEGIN

namespace {

CCScriptEngineManager* s_pSharedScriptEngineManager = nullptr;

}

CCScriptEngineManager::~CCScriptEngineManager()
{
    removeScriptEngine();
}

CCScriptEngineManager* CCScriptEngineManager::sharedManager()
{
    if (!s_pSharedScriptEngineManager)
    {
        s_pSharedScriptEngineManager = new CCScriptEngineManager();
    }
    return s_pSharedScriptEngineManager;
}

void CCScriptEngineManager::purgeSharedManager()
{
    delete s_pSharedScriptEngineManager;
    s_pSharedScriptEngineManager = nullptr;
}

void CCScriptEngineManager::removeScriptObjectByAddress(void* address)
{
    if (s_pSharedScriptEngineManager && s_pSharedScriptEngineManager->m_pScriptEngine)
    {
        s_pSharedScriptEngineManager->m_pScriptEngine->removeScriptObjectByAddress(address);
    }
}

void CCScriptEngineManager::setScriptEngine(CCScriptEngineProtocol* pScriptEngine)
{
    // Installing the engine already in place must not destroy it under its callers.
    if (pScriptEngine && pScriptEngine == m_pScriptEngine)
    {
        return;
    }
    removeScriptEngine();
    m_pScriptEngine = pScriptEngine;
}

void CCScriptEngineManager::removeScriptEngine()
{
    // Cleared before the delete so objects the engine releases on its way out see no engine.
    CCScriptEngineProtocol* pOld = m_pScriptEngine;
    m_pScriptEngine = nullptr;
    delete pOld;
}

NS_CC_END
