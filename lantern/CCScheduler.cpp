#include "CCScheduler.h"

#include <uthash.h>
#include <utlist.h>

#include <climits>
#include <vector>

#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "script_support/CCSchedulerScriptHandlerEntry.h"

NS_CC_BEGIN

// One per-frame update in a priority list.
struct _listEntry
{
    _listEntry* prev;
    _listEntry* next;
    CCObject* target;
    int priority;
    bool paused;
    bool markedForDeletion;
};

// Finds a target's update entry and the list that holds it.
struct _hashUpdateEntry
{
    _listEntry** list;
    _listEntry* entry;
    CCObject* target;  // retained
    UT_hash_handle hh;
};

// The timers of one target.
struct _hashSelectorEntry
{
    ccArray* timers;
    CCObject* target;  // retained
    unsigned int timerIndex;
    CCTimer* currentTimer;
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {

const unsigned int kTimerCapacity = 10;
// A timer index wrapped below 0: the turn's next call visits slot 0.
const unsigned int kBeforeFirstTimer = UINT_MAX;
const unsigned int kScriptEntryCapacity = 20;

template <typename Record>
Record* findByTarget(Record* table, const CCObject* pTarget)
{
    Record* pFound = nullptr;
    HASH_FIND_PTR(table, &pTarget, pFound);
    return pFound;
}

}

CCScheduler::CCScheduler()
    : m_fTimeScale(1.0f)
    , m_pUpdatesNegList(nullptr)
    , m_pUpdates0List(nullptr)
    , m_pUpdatesPosList(nullptr)
    , m_pHashForUpdates(nullptr)
    , m_pHashForTimers(nullptr)
    , m_pCurrentTarget(nullptr)
    , m_bCurrentTargetSalvaged(false)
    , m_bUpdateHashLocked(false)
    , m_pScriptHandlerEntries(nullptr)
    , m_pNextTimerTarget(nullptr)
{
}

CCScheduler::~CCScheduler()
{
    unscheduleAllWithMinPriority(kCCPrioritySystem);
    CC_SAFE_RELEASE_NULL(m_pScriptHandlerEntries);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused)
{
    scheduleSelector(pfnSelector, pTarget, fInterval, kCCRepeatForever, 0.0f, bPaused);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval,
                                   unsigned int uRepeat, float fDelay, bool bPaused)
{
    // Neither could ever be unscheduled again, so the record would outlive the scheduler.
    if (!pTarget || !pfnSelector)
    {
        CCLog("CCScheduler: can not schedule a timer without a %s", pTarget ? "selector" : "target");
        return;
    }
    _hashSelectorEntry* pElement = findByTarget(m_pHashForTimers, pTarget);
    if (!pElement)
    {
        pElement = new _hashSelectorEntry();
        pElement->target = pTarget;
        pTarget->retain();
        HASH_ADD_PTR(m_pHashForTimers, target, pElement);
        pElement->paused = bPaused;
    }
    if (!pElement->timers)
    {
        pElement->timers = ccArrayNew(kTimerCapacity);
    }
    else
    {
        for (unsigned int i = 0; i < pElement->timers->num; ++i)
        {
            CCTimer* pTimer = static_cast<CCTimer*>(pElement->timers->arr[i]);
            if (pTimer->getSelector() == pfnSelector)
            {
                pTimer->setInterval(fInterval);
                return;
            }
        }
        if (!ccArrayEnsureExtraCapacity(pElement->timers, 1))
        {
            return;
        }
    }
    CCTimer* pTimer = new CCTimer();
    pTimer->initWithTarget(this, pTarget, pfnSelector, fInterval, uRepeat, fDelay);
    ccArrayAppendObject(pElement->timers, pTimer);
    pTimer->release();
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    if (!pTarget || !pfnSelector)
    {
        return;
    }
    _hashSelectorEntry* pElement = findByTarget(m_pHashForTimers, pTarget);
    if (!pElement)
    {
        return;
    }
    for (unsigned int i = 0; i < pElement->timers->num; ++i)
    {
        CCTimer* pTimer = static_cast<CCTimer*>(pElement->timers->arr[i]);
        if (pTimer->getSelector() != pfnSelector)
        {
            continue;
        }
        if (pTimer == pElement->currentTimer)
        {
            salvageCurrentTimer(pElement);
        }
        pTimer->cancel();
        ccArrayRemoveObjectAtIndex(pElement->timers, i, true);
        // Keeps the walk in update from skipping the timer that moved into this slot;
        // wrapping below 0 is undone by the walk's increment. An index wrapped already
        // stands before every slot: a second removal must not move it again.
        if (pElement->timerIndex != kBeforeFirstTimer && pElement->timerIndex >= i)
        {
            pElement->timerIndex--;
        }
        if (pElement->timers->num == 0)
        {
            if (m_pCurrentTarget == pElement)
            {
                m_bCurrentTargetSalvaged = true;
            }
            else
            {
                removeHashElement(pElement);
            }
        }
        return;
    }
}

void CCScheduler::salvageCurrentTimer(_hashSelectorEntry* pElement)
{
    // The running timer must survive its own step.
    if (pElement->currentTimer && !pElement->currentTimerSalvaged)
    {
        pElement->currentTimer->retain();
        pElement->currentTimerSalvaged = true;
    }
}

void CCScheduler::removeHashElement(_hashSelectorEntry* pElement)
{
    if (pElement == m_pNextTimerTarget)
    {
        m_pNextTimerTarget = static_cast<_hashSelectorEntry*>(pElement->hh.next);
    }
    ccArrayFree(pElement->timers);
    HASH_DEL(m_pHashForTimers, pElement);
    CCObject* pTarget = pElement->target;
    delete pElement;
    // Last: the target's destructor may call back into the scheduler.
    pTarget->release();
}

void CCScheduler::scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused)
{
    if (!pTarget)
    {
        CCLog("CCScheduler: can not schedule an update without a target");
        return;
    }
    _hashUpdateEntry* pLookup = findByTarget(m_pHashForUpdates, pTarget);
    if (pLookup)
    {
        pLookup->entry->markedForDeletion = false;
        return;
    }
    if (nPriority == 0)
    {
        appendIn(&m_pUpdates0List, pTarget, bPaused);
    }
    else if (nPriority < 0)
    {
        priorityIn(&m_pUpdatesNegList, pTarget, nPriority, bPaused);
    }
    else
    {
        priorityIn(&m_pUpdatesPosList, pTarget, nPriority, bPaused);
    }
}

void CCScheduler::appendIn(_listEntry** ppList, CCObject* pTarget, bool bPaused)
{
    _listEntry* pEntry = new _listEntry{nullptr, nullptr, pTarget, 0, bPaused, false};
    _listEntry*& pHead = *ppList;
    DL_APPEND(pHead, pEntry);
    addUpdateLookup(ppList, pEntry, pTarget);
}

void CCScheduler::priorityIn(_listEntry** ppList, CCObject* pTarget, int nPriority, bool bPaused)
{
    _listEntry* pEntry = new _listEntry{nullptr, nullptr, pTarget, nPriority, bPaused, false};
    _listEntry*& pHead = *ppList;
    // Equal priorities keep their order of registration. Walked from the tail, where most
    // entries of one priority go: walked from the head, thousands of particle systems made
    // at once took seconds.
    _listEntry* pBefore = pHead ? pHead->prev : nullptr;
    while (pBefore && pBefore->priority > nPriority)
    {
        pBefore = pBefore == pHead ? nullptr : pBefore->prev;
    }
    DL_APPEND_ELEM(pHead, pBefore, pEntry);
    addUpdateLookup(ppList, pEntry, pTarget);
}

void CCScheduler::addUpdateLookup(_listEntry** ppList, _listEntry* pEntry, CCObject* pTarget)
{
    _hashUpdateEntry* pLookup = new _hashUpdateEntry();
    pLookup->list = ppList;
    pLookup->entry = pEntry;
    pLookup->target = pTarget;
    pTarget->retain();
    HASH_ADD_PTR(m_pHashForUpdates, target, pLookup);
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* pTarget)
{
    if (!pTarget)
    {
        return;
    }
    _hashUpdateEntry* pLookup = findByTarget(m_pHashForUpdates, pTarget);
    if (!pLookup)
    {
        return;
    }
    // While update walks the lists, the entry stays until the frame's purge.
    if (m_bUpdateHashLocked)
    {
        pLookup->entry->markedForDeletion = true;
        return;
    }
    removeUpdateFromHash(pLookup);
}

void CCScheduler::removeUpdateFromHash(_hashUpdateEntry* pLookup)
{
    _listEntry*& pHead = *pLookup->list;
    DL_DELETE(pHead, pLookup->entry);
    delete pLookup->entry;
    HASH_DEL(m_pHashForUpdates, pLookup);
    CCObject* pTarget = pLookup->target;
    delete pLookup;
    pTarget->release();
}

void CCScheduler::unscheduleAllForTarget(CCObject* pTarget)
{
    if (!pTarget)
    {
        return;
    }
    _hashSelectorEntry* pElement = findByTarget(m_pHashForTimers, pTarget);
    if (pElement)
    {
        salvageCurrentTimer(pElement);
        for (unsigned int i = 0; i < pElement->timers->num; ++i)
        {
            static_cast<CCTimer*>(pElement->timers->arr[i])->cancel();
        }
        ccArrayRemoveAllObjects(pElement->timers);
        if (m_pCurrentTarget == pElement)
        {
            m_bCurrentTargetSalvaged = true;
            // The walk's increment wraps this to 0: a timer the turn adds now runs in it,
            // as one added beside others does.
            pElement->timerIndex = kBeforeFirstTimer;
        }
        else
        {
            removeHashElement(pElement);
        }
    }
    // Only a key from here on: a target without an update entry may be gone already.
    unscheduleUpdateForTarget(pTarget);
}

void CCScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kCCPrioritySystem);
}

void CCScheduler::unscheduleAllWithMinPriority(int nMinPriority)
{
    // Targets are collected first and used only as keys, so a destructor that unschedules
    // other targets while one is released cannot pull a record out from under the walk.
    std::vector<CCObject*> targets;
    for (_hashSelectorEntry* pElement = m_pHashForTimers; pElement;
         pElement = static_cast<_hashSelectorEntry*>(pElement->hh.next))
    {
        targets.push_back(pElement->target);
    }
    for (CCObject* pTarget : targets)
    {
        unscheduleAllForTarget(pTarget);
    }
    if (nMinPriority < 0)
    {
        unscheduleUpdatesFrom(m_pUpdatesNegList, nMinPriority);
    }
    if (nMinPriority <= 0)
    {
        unscheduleUpdatesFrom(m_pUpdates0List, nMinPriority);
    }
    unscheduleUpdatesFrom(m_pUpdatesPosList, nMinPriority);
    if (m_pScriptHandlerEntries)
    {
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(m_pScriptHandlerEntries, pObj)
        {
            static_cast<CCSchedulerScriptHandlerEntry*>(pObj)->markDeleted();
        }
        m_pScriptHandlerEntries->removeAllObjects();
    }
}

void CCScheduler::unscheduleUpdatesFrom(_listEntry* pList, int nMinPriority)
{
    std::vector<CCObject*> targets;
    _listEntry* pEntry = nullptr;
    DL_FOREACH(pList, pEntry)
    {
        if (pEntry->priority >= nMinPriority)
        {
            targets.push_back(pEntry->target);
        }
    }
    for (CCObject* pTarget : targets)
    {
        unscheduleUpdateForTarget(pTarget);
    }
}

unsigned int CCScheduler::scheduleScriptFunc(int nHandler, float fInterval, bool bPaused)
{
    CCSchedulerScriptHandlerEntry* pEntry = CCSchedulerScriptHandlerEntry::create(nHandler, fInterval, bPaused);
    if (!m_pScriptHandlerEntries)
    {
        m_pScriptHandlerEntries = CCArray::createWithCapacity(kScriptEntryCapacity);
        m_pScriptHandlerEntries->retain();
    }
    m_pScriptHandlerEntries->addObject(pEntry);
    return pEntry->getEntryId();
}

void CCScheduler::unscheduleScriptEntry(unsigned int uScheduleScriptEntryID)
{
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH_REVERSE(m_pScriptHandlerEntries, pObj)
    {
        CCSchedulerScriptHandlerEntry* pEntry = static_cast<CCSchedulerScriptHandlerEntry*>(pObj);
        if (static_cast<unsigned int>(pEntry->getEntryId()) == uScheduleScriptEntryID)
        {
            pEntry->markDeleted();
            return;
        }
    }
}

void CCScheduler::pauseTarget(CCObject* pTarget)
{
    setTargetPaused(pTarget, true);
}

void CCScheduler::resumeTarget(CCObject* pTarget)
{
    setTargetPaused(pTarget, false);
}

void CCScheduler::setTargetPaused(CCObject* pTarget, bool bPaused)
{
    _hashSelectorEntry* pElement = findByTarget(m_pHashForTimers, pTarget);
    if (pElement)
    {
        pElement->paused = bPaused;
    }
    _hashUpdateEntry* pLookup = findByTarget(m_pHashForUpdates, pTarget);
    if (pLookup)
    {
        pLookup->entry->paused = bPaused;
    }
}

void CCScheduler::update(float dt)
{
    m_bUpdateHashLocked = true;
    if (m_fTimeScale != 1.0f)
    {
        dt *= m_fTimeScale;
    }

    runUpdates(m_pUpdatesNegList, dt);
    runUpdates(m_pUpdates0List, dt);
    runUpdates(m_pUpdatesPosList, dt);

    _hashSelectorEntry* pElement = m_pHashForTimers;
    while (pElement)
    {
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;
        if (!pElement->paused)
        {
            runTimers(pElement, dt);
        }
        m_pNextTimerTarget = static_cast<_hashSelectorEntry*>(pElement->hh.next);
        // Cleared before the record can go: nothing after its turn may treat it as running,
        // including the script functions below.
        m_pCurrentTarget = nullptr;
        if (m_bCurrentTargetSalvaged && pElement->timers->num == 0)
        {
            removeHashElement(pElement);
        }
        pElement = m_pNextTimerTarget;
    }
    m_pNextTimerTarget = nullptr;

    runScriptEntries(dt);

    purgeMarkedUpdates(m_pUpdatesNegList);
    purgeMarkedUpdates(m_pUpdates0List);
    purgeMarkedUpdates(m_pUpdatesPosList);

    m_bUpdateHashLocked = false;
}

void CCScheduler::runUpdates(_listEntry* pList, float dt)
{
    // The next entry is taken before each call, so an entry inserted right behind the
    // current one waits for the next frame.
    _listEntry* pEntry = nullptr;
    _listEntry* pNext = nullptr;
    DL_FOREACH_SAFE(pList, pEntry, pNext)
    {
        if (!pEntry->paused && !pEntry->markedForDeletion)
        {
            pEntry->target->update(dt);
        }
    }
}

void CCScheduler::runTimers(_hashSelectorEntry* pElement, float dt)
{
    // The count is read afresh: timers added during the turn run in the same frame.
    for (pElement->timerIndex = 0; pElement->timerIndex < pElement->timers->num; ++pElement->timerIndex)
    {
        pElement->currentTimer = static_cast<CCTimer*>(pElement->timers->arr[pElement->timerIndex]);
        pElement->currentTimerSalvaged = false;
        pElement->currentTimer->update(dt);
        if (pElement->currentTimerSalvaged)
        {
            pElement->currentTimer->release();
        }
        pElement->currentTimer = nullptr;
    }
}

void CCScheduler::runScriptEntries(float dt)
{
    // Newest first; entries scheduled during the walk wait for the next frame.
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH_REVERSE(m_pScriptHandlerEntries, pObj)
    {
        CCSchedulerScriptHandlerEntry* pEntry = static_cast<CCSchedulerScriptHandlerEntry*>(pObj);
        if (pEntry->isMarkedForDeletion())
        {
            m_pScriptHandlerEntries->removeObject(pEntry);
            continue;
        }
        if (pEntry->isPaused())
        {
            continue;
        }
        // A script may unschedule everything from inside its call; the entry and its timer
        // stay alive until the step returns.
        pEntry->retain();
        pEntry->getTimer()->update(dt);
        pEntry->release();
    }
}

void CCScheduler::purgeMarkedUpdates(_listEntry* pList)
{
    _listEntry* pEntry = nullptr;
    _listEntry* pNext = nullptr;
    DL_FOREACH_SAFE(pList, pEntry, pNext)
    {
        if (!pEntry->markedForDeletion)
        {
            continue;
        }
        _hashUpdateEntry* pLookup = findByTarget(m_pHashForUpdates, pEntry->target);
        if (pLookup)
        {
            removeUpdateFromHash(pLookup);
        }
    }
}

NS_CC_END
