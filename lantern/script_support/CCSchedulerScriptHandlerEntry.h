#ifndef LANTERN_CCSCHEDULERSCRIPTHANDLERENTRY_H
#define LANTERN_CCSCHEDULERSCRIPTHANDLERENTRY_H

// A script function scheduled on the scheduler: its handler id, the timer that paces it
// and the flags the scheduler reads each frame.

#include "script_support/CCScriptHandlerEntry.h"

NS_CC_BEGIN

class CCTimer;

class CC_DLL CCSchedulerScriptHandlerEntry : public CCScriptHandlerEntry
{
public:
    static CCSchedulerScriptHandlerEntry* create(int nHandler, float fInterval, bool bPaused);
    ~CCSchedulerScriptHandlerEntry() override;

    CCTimer* getTimer() const { return m_pTimer; }
    bool isPaused() const { return m_bPaused; }
    void setPaused(bool bPaused) { m_bPaused = bPaused; }
    // The scheduler drops a marked entry at its next update; its timer makes no more calls.
    void markDeleted();
    bool isMarkedForDeletion() const { return m_bMarkedForDeletion; }

private:
    explicit CCSchedulerScriptHandlerEntry(int nHandler);
    bool init(float fInterval, bool bPaused);

    CCTimer* m_pTimer;
    bool m_bPaused;
    bool m_bMarkedForDeletion;
};

NS_CC_END

#endif
