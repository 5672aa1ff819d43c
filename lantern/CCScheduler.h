#ifndef LANTERN_CCSCHEDULER_H
#define LANTERN_CCSCHEDULER_H

// Calls objects back as time passes: per-frame updates ordered by priority, selector
// timers per target and scheduled script functions, all stepped by update() once a frame.
// Work may be added or removed from inside any callback.

#include <climits>

#include "CCTimer.h"

NS_CC_BEGIN

class CCArray;
struct _listEntry;
struct _hashUpdateEntry;
struct _hashSelectorEntry;

// The action manager's priority: its update runs before every other one.
static const int kCCPrioritySystem = INT_MIN;

class CC_DLL CCScheduler : public CCObject
{
public:
    CCScheduler();
    ~CCScheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    // Every duration handed out is the frame time times this factor.
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

    // The frame step.
    void update(float dt) override;

    // Re-scheduling a selector the target already has only changes its interval.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int uRepeat,
                          float fDelay, bool bPaused);
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused);
    // Priority and paused flag of an existing update are kept; a pending removal is cancelled.
    void scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused);

    void unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
    void unscheduleUpdateForTarget(const CCObject* pTarget);
    void unscheduleAllForTarget(CCObject* pTarget);
    void unscheduleAll();
    // Every timer and script function, and the updates whose priority is at least nMinPriority.
    void unscheduleAllWithMinPriority(int nMinPriority);

    // Returns the new entry's id, the key for unscheduleScriptEntry.
    unsigned int scheduleScriptFunc(int nHandler, float fInterval, bool bPaused);
    void unscheduleScriptEntry(unsigned int uScheduleScriptEntryID);

    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);

private:
    void setTargetPaused(CCObject* pTarget, bool bPaused);
    void priorityIn(_listEntry** ppList, CCObject* pTarget, int nPriority, bool bPaused);
    void appendIn(_listEntry** ppList, CCObject* pTarget, bool bPaused);
    void addUpdateLookup(_listEntry** ppList, _listEntry* pEntry, CCObject* pTarget);
    void removeUpdateFromHash(_hashUpdateEntry* pLookup);
    void removeHashElement(_hashSelectorEntry* pElement);
    void salvageCurrentTimer(_hashSelectorEntry* pElement);
    void runTimers(_hashSelectorEntry* pElement, float dt);
    void runUpdates(_listEntry* pList, float dt);
    void runScriptEntries(float dt);
    void purgeMarkedUpdates(_listEntry* pList);
    void unscheduleUpdatesFrom(_listEntry* pList, int nMinPriority);

    float m_fTimeScale;
    _listEntry* m_pUpdatesNegList;
    _listEntry* m_pUpdates0List;
    _listEntry* m_pUpdatesPosList;
    _hashUpdateEntry* m_pHashForUpdates;
    _hashSelectorEntry* m_pHashForTimers;
    _hashSelectorEntry* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;
    CCArray* m_pScriptHandlerEntries;
    // The record the timer walk visits next; removing that record moves it on.
    _hashSelectorEntry* m_pNextTimerTarget;
};

NS_CC_END

#endif
