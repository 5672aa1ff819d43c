/*
 * Builds the scheduler's entries for script handlers. create makes the entry with the handler id,
 * then init gives it a new timer paced at the interval that calls that handler, and the entry is
 * returned autoreleased. markDeleted flags the entry and cancels its timer at once, while the
 * entry may still be held elsewhere.
 */
#include "script_support/CCSchedulerScriptHandlerEntry.h"

#include "CCTimer.h"

NS_CC_BEGIN

CCSchedulerScriptHandlerEntry* CCSchedulerScriptHandlerEntry::create(int nHandler, float fInterval, bool bPaused)
{
    CCSchedulerScriptHandlerEntry* pEntry = new CCSchedulerScriptHandlerEntry(nHandler);
    pEntry->init(fInterval, bPaused);
    pEntry->autorelease();
    return pEntry;
}

CCSchedulerScriptHandlerEntry::CCSchedulerScriptHandlerEntry(int nHandler)
    : CCScriptHandlerEntry(nHandler)
    , m_pTimer(nullptr)
    , m_bPaused(false)
    , m_bMarkedForDeletion(false)
{
}

CCSchedulerScriptHandlerEntry::~CCSchedulerScriptHandlerEntry()
{
    // The timer goes first; the base class then gives the handler back to the engine.
    CC_SAFE_RELEASE_NULL(m_pTimer);
}

bool CCSchedulerScriptHandlerEntry::init(float fInterval, bool bPaused)
{
    // The entry owns this timer reference; the destructor releases it and nulls the pointer.
    m_pTimer = new CCTimer();
    m_pTimer->initWithScriptHandler(m_nHandler, fInterval);
    m_bPaused = bPaused;
    return true;
}

void CCSchedulerScriptHandlerEntry::markDeleted()
{
    m_bMarkedForDeletion = true;
    m_pTimer->cancel();
}

NS_CC_END
