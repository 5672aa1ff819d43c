/*
 * Each handler entry takes its id from one counter shared by every entry class. On destruction, a
 * non-zero handler is given back to whatever script engine is installed at that moment.
 */
#include "script_support/CCScriptHandlerEntry.h"

#include "script_support/CCScriptEngineManager.h"

NS_CC_BEGIN

namespace {

// Shared by every entry class; incremented before use, so the first entry gets 1.
int s_newEntryId = 0;

}

CCScriptHandlerEntry* CCScriptHandlerEntry::create(int nHandler)
{
    CCScriptHandlerEntry* pEntry = new CCScriptHandlerEntry(nHandler);
    pEntry->autorelease();
    return pEntry;
}

CCScriptHandlerEntry::CCScriptHandlerEntry(int nHandler)
    : m_nHandler(nHandler)
    , m_nEntryId(++s_newEntryId)
{
}

CCScriptHandlerEntry::~CCScriptHandlerEntry()
{
    // Handler 0 holds nothing to give back, so the engine is not consulted.
    if (m_nHandler == 0)
    {
        return;
    }
    // sharedManager creates the manager if none exists yet; with no engine installed, the handler
    // is just dropped.
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (pEngine)
    {
        pEngine->removeScriptHandler(m_nHandler);
    }
    m_nHandler = 0;
}

NS_CC_END
