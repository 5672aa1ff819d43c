/*
 * Keeps two priority-ordered handler lists and hands each GL view event to them through touches().
 * Every touch goes down the targeted list, where a claim made at began routes later phases to the
 * claimer and a swallowing claimer hides the touch from everyone behind it. The touches nobody
 * swallowed then reach each standard handler as one set. While a dispatch runs, m_bLocked is set,
 * so adds, removals and clears are queued and applied afterwards by applyDeferredChanges. While
 * dispatch is off, ended and cancelled touches are collected and turned into cancel calls once it
 * is switched back on.
 */
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>

#include "cocoa/CCArray.h"
#include "cocoa/CCSet.h"
#include "platform/CCCommon.h"
#include "script_support/CCScriptEngineProtocol.h"
#include "support/data_support/ccCArray.h"
#include "touch_dispatcher/CCStandardTouchHandler.h"
#include "touch_dispatcher/CCTargetedTouchHandler.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDelegate.h"

NS_CC_BEGIN

namespace {

// Starting capacities that init passes to the two handler arrays and the two pending-change
// arrays.
const unsigned int kTargetedCapacity = 8;
const unsigned int kStandardCapacity = 4;
const unsigned int kPendingCapacity = 8;

// Reads the array storage directly with no bounds check, so every caller keeps index below the
// current count.
CCTouchHandler* handlerAt(CCArray* pArray, unsigned int index)
{
    return static_cast<CCTouchHandler*>(pArray->data->arr[index]);
}

// The caller owns the returned array and releases it in init or the destructor.
CCArray* newHandlerArray(unsigned int capacity)
{
    CCArray* array = new CCArray();
    array->initWithCapacity(capacity);
    return array;
}

}

// All arrays stay null until init; the public methods that test those pointers do nothing before
// it.
CCTouchDispatcher::CCTouchDispatcher()
    : m_pTargetedHandlers(nullptr)
    , m_pStandardHandlers(nullptr)
    , m_bLocked(false)
    , m_bToAdd(false)
    , m_bToRemove(false)
    , m_pHandlersToAdd(nullptr)
    , m_pHandlersToRemove(nullptr)
    , m_bToQuit(false)
    , m_bDispatchEvents(false)
    , m_phaseCodes{CCTOUCHBEGAN, CCTOUCHMOVED, CCTOUCHENDED, CCTOUCHCANCELLED}
{
}

CCTouchDispatcher::~CCTouchDispatcher()
{
    CC_SAFE_RELEASE(m_pTargetedHandlers);
    CC_SAFE_RELEASE(m_pStandardHandlers);
    CC_SAFE_RELEASE(m_pHandlersToAdd);
    CC_SAFE_RELEASE(m_pTouchesEndedWhileOff);
    // The removal queue is a plain C array of delegate pointers, so it is freed with ccCArrayFree
    // rather than released.
    if (m_pHandlersToRemove)
    {
        ccCArrayFree(m_pHandlersToRemove);
    }
}

// Calling init again releases the old arrays, dropping every registration and every queued change.
bool CCTouchDispatcher::init()
{
    m_bDispatchEvents = true;
    CC_SAFE_RELEASE(m_pTargetedHandlers);
    CC_SAFE_RELEASE(m_pStandardHandlers);
    CC_SAFE_RELEASE(m_pHandlersToAdd);
    m_pTargetedHandlers = newHandlerArray(kTargetedCapacity);
    m_pStandardHandlers = newHandlerArray(kStandardCapacity);
    m_pHandlersToAdd = newHandlerArray(kPendingCapacity);
    if (m_pHandlersToRemove)
    {
        ccCArrayFree(m_pHandlersToRemove);
    }
    m_pHandlersToRemove = ccCArrayNew(kPendingCapacity);
    m_bToRemove = false;
    m_bToAdd = false;
    m_bToQuit = false;
    m_bLocked = false;
    m_phaseCodes[0] = CCTOUCHBEGAN;
    m_phaseCodes[1] = CCTOUCHMOVED;
    m_phaseCodes[2] = CCTOUCHENDED;
    m_phaseCodes[3] = CCTOUCHCANCELLED;
    return true;
}

// The handler goes in after every handler with a strictly lower priority, ahead of equal ones:
// priorities 0, 5, 5, 10 and a new 5 give index 1, before both existing 5s.
void CCTouchDispatcher::forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray)
{
    unsigned int index = 0;
    const unsigned int count = pArray->count();
    for (unsigned int i = 0; i < count; ++i)
    {
        CCTouchHandler* existing = handlerAt(pArray, i);
        if (existing->getDelegate() == pHandler->getDelegate())
        {
            // A delegate already in this list keeps its first registration; the new handler is not
            // inserted.
            return;
        }
        if (existing->getPriority() < pHandler->getPriority())
        {
            ++index;
        }
    }
    pArray->insertObject(pHandler, index);
}

void CCTouchDispatcher::addHandler(CCTouchHandler* pHandler, CCArray* pArray)
{
    // A null handler comes from a refused delegate; it is dropped here.
    if (!pHandler || !pArray)
    {
        return;
    }
    if (!m_bLocked)
    {
        forceAddHandler(pHandler, pArray);
        return;
    }
    // The removal queue holds delegates, so the match is by delegate pointer, not by handler.
    void* delegate = pHandler->getDelegate();
    if (ccCArrayContainsValue(m_pHandlersToRemove, delegate))
    {
        // The pending removal is cancelled; the old registration stays as it was.
        ccCArrayRemoveValue(m_pHandlersToRemove, delegate);
        return;
    }
    // Queued handlers go to their list when the running dispatch ends.
    m_pHandlersToAdd->addObject(pHandler);
    m_bToAdd = true;
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    addHandler(CCStandardTouchHandler::handlerWithDelegate(pDelegate, nPriority), m_pStandardHandlers);
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                            bool bSwallowsTouches)
{
    addHandler(CCTargetedTouchHandler::handlerWithDelegate(pDelegate, nPriority, bSwallowsTouches),
               m_pTargetedHandlers);
}

// forceAddHandler keeps at most one handler per delegate in a list, so one removal per list is
// enough.
void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* pDelegate)
{
    for (CCArray* list : {m_pStandardHandlers, m_pTargetedHandlers})
    {
        if (CCTouchHandler* handler = findHandler(list, pDelegate))
        {
            list->removeObject(handler);
        }
    }
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate)
{
    // A null m_pHandlersToAdd means init has not run.
    if (!pDelegate || !m_pHandlersToAdd)
    {
        return;
    }
    if (!m_bLocked)
    {
        forceRemoveDelegate(pDelegate);
        return;
    }
    // A delegate added and removed during the same dispatch is just taken out of the add queue.
    if (CCTouchHandler* pending = findHandler(m_pHandlersToAdd, pDelegate))
    {
        m_pHandlersToAdd->removeObject(pending);
        return;
    }
    // Removal is queued until the dispatch ends, so the lists being walked keep their size.
    ccCArrayAppendValue(m_pHandlersToRemove, pDelegate);
    m_bToRemove = true;
}

void CCTouchDispatcher::removeAllDelegates()
{
    if (!m_pStandardHandlers)
    {
        return;
    }
    if (m_bLocked)
    {
        // Clearing is deferred and runs after the queued adds, so it also drops handlers added
        // during this dispatch.
        m_bToQuit = true;
        return;
    }
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

// A null targeted list means init has not run; the targeted list is searched first, so a delegate
// in both lists yields its targeted handler.
CCTouchHandler* CCTouchDispatcher::findHandler(CCTouchDelegate* pDelegate)
{
    if (!m_pTargetedHandlers)
    {
        return nullptr;
    }
    if (CCTouchHandler* handler = findHandler(m_pTargetedHandlers, pDelegate))
    {
        return handler;
    }
    return findHandler(m_pStandardHandlers, pDelegate);
}

// Linear scan comparing delegate pointers; the first match is returned.
CCTouchHandler* CCTouchDispatcher::findHandler(CCArray* pArray, CCTouchDelegate* pDelegate)
{
    const unsigned int count = pArray->count();
    for (unsigned int i = 0; i < count; ++i)
    {
        CCTouchHandler* handler = handlerAt(pArray, i);
        if (handler->getDelegate() == pDelegate)
        {
            return handler;
        }
    }
    return nullptr;
}

void CCTouchDispatcher::rearrangeHandlers(CCArray* pArray)
{
    CCObject** first = pArray->data->arr;
    // Sorts the array storage in place; the stable sort keeps equal priorities in their current
    // order, so their earlier order still decides which is served first.
    std::stable_sort(first, first + pArray->data->num, [](CCObject* a, CCObject* b) {
        return static_cast<CCTouchHandler*>(a)->getPriority() <
               static_cast<CCTouchHandler*>(b)->getPriority();
    });
}

void CCTouchDispatcher::setPriority(int nPriority, CCTouchDelegate* pDelegate)
{
    // Only the handler found here is changed: for a delegate in both lists, that is its targeted
    // handler.
    CCTouchHandler* handler = findHandler(pDelegate);
    if (!handler)
    {
        CCLog("CCTouchDispatcher: setPriority(%d) for a delegate that is not registered", nPriority);
        return;
    }
    if (handler->getPriority() == nPriority)
    {
        return;
    }
    handler->setPriority(nPriority);
    // Both lists are re-sorted because the handler could be in either one.
    rearrangeHandlers(m_pTargetedHandlers);
    rearrangeHandlers(m_pStandardHandlers);
}

bool CCTouchDispatcher::deliverTargeted(CCTouchHandler* pHandler, CCTouch* pTouch, CCEvent* pEvent,
                                        int phase)
{
    CCTargetedTouchHandler* handler = static_cast<CCTargetedTouchHandler*>(pHandler);
    CCTouchDelegate* delegate = handler->getDelegate();
    CCSet* claimed = handler->getClaimedTouches();
    // At began the delegate's answer decides the claim; the touch joins the claim set only on
    // true.
    if (phase == CCTOUCHBEGAN)
    {
        if (!delegate->ccTouchBegan(pTouch, pEvent))
        {
            return false;
        }
        claimed->addObject(pTouch);
        return true;
    }
    // After began, only a delegate that claimed this touch hears of it; a false return also keeps
    // the swallow flag from applying.
    if (!claimed->containsObject(pTouch))
    {
        return false;
    }
    switch (phase)
    {
    case CCTOUCHMOVED:
        delegate->ccTouchMoved(pTouch, pEvent);
        break;
    // Ended and cancelled close the claim, so a later touch with the same object starts fresh at
    // began.
    case CCTOUCHENDED:
        delegate->ccTouchEnded(pTouch, pEvent);
        claimed->removeObject(pTouch);
        break;
    case CCTOUCHCANCELLED:
        delegate->ccTouchCancelled(pTouch, pEvent);
        claimed->removeObject(pTouch);
        break;
    default:
        break;
    }
    return true;
}

void CCTouchDispatcher::deliverStandard(CCSet* pTouches, CCEvent* pEvent, int phase)
{
    const unsigned int count = m_pStandardHandlers->count();
    // The count taken at the start keeps handlers added during delivery out of this pass; the
    // second bound stops the loop if a nested dispatch shrank the list.
    for (unsigned int i = 0; i < count && i < m_pStandardHandlers->count(); ++i)
    {
        CCTouchHandler* handler = handlerAt(m_pStandardHandlers, i);
        CCTouchDelegate* delegate = handler->getDelegate();
        // The retain keeps the handler, and through it the delegate, alive while its callback
        // runs.
        handler->retain();
        switch (phase)
        {
        case CCTOUCHBEGAN:
            delegate->ccTouchesBegan(pTouches, pEvent);
            break;
        case CCTOUCHMOVED:
            delegate->ccTouchesMoved(pTouches, pEvent);
            break;
        case CCTOUCHENDED:
            delegate->ccTouchesEnded(pTouches, pEvent);
            break;
        case CCTOUCHCANCELLED:
            delegate->ccTouchesCancelled(pTouches, pEvent);
            break;
        default:
            break;
        }
        handler->release();
    }
}

void CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    // An index past the four phase codes, a null set, or a dispatcher without init is logged and
    // ignored.
    if (!pTouches || uIndex >= sizeof(m_phaseCodes) / sizeof(m_phaseCodes[0]) || !m_pTargetedHandlers)
    {
        CCLog("CCTouchDispatcher: dispatch of %s with phase %u ignored",
              pTouches ? "touches" : "no touch set", uIndex);
        return;
    }
    // From here until the end, add, remove and clear calls are queued instead of changing the
    // lists.
    m_bLocked = true;
    const int phase = m_phaseCodes[uIndex];
    const unsigned int targetedCount = m_pTargetedHandlers->count();
    const unsigned int standardCount = m_pStandardHandlers->count();
    // Swallowed touches leave a copy, so the caller's set stays whole.
    CCSet* standardTouches = targetedCount && standardCount ? pTouches->mutableCopy() : pTouches;

    // A copy exists only when both lists are non-empty; with no standard handlers the caller's set
    // is used unchanged, since nothing would read the removals.
    if (targetedCount)
    {
        // Each touch walks the targeted list separately, so two touches of one event can reach
        // different handlers.
        for (CCObject* object : *pTouches)
        {
            CCTouch* touch = static_cast<CCTouch*>(object);
            for (unsigned int i = 0; i < targetedCount && i < m_pTargetedHandlers->count(); ++i)
            {
                CCTargetedTouchHandler* handler =
                    static_cast<CCTargetedTouchHandler*>(handlerAt(m_pTargetedHandlers, i));
                // A nested dispatch may apply removals while this handler is in use.
                handler->retain();
                // A handler swallows a touch only if it took part, by claiming at began or by
                // already holding the claim, and its swallow flag is set.
                const bool swallowed =
                    deliverTargeted(handler, touch, pEvent, phase) && handler->isSwallowsTouches();
                handler->release();
                if (!swallowed)
                {
                    continue;
                }
                if (standardTouches != pTouches)
                {
                    standardTouches->removeObject(touch);
                }
                // Handlers behind the swallowing one never see this touch.
                break;
            }
        }
    }

    // Standard handlers are skipped when every touch was swallowed.
    if (standardCount && standardTouches->count() > 0)
    {
        deliverStandard(standardTouches, pEvent, phase);
    }
    if (standardTouches != pTouches)
    {
        standardTouches->release();
    }
    m_bLocked = false;
    // Queued changes are applied only after the lists are no longer being walked.
    applyDeferredChanges();
}

// Removals run first, then adds, then a pending clear, so a clear requested during a dispatch wins
// over everything queued with it.
void CCTouchDispatcher::applyDeferredChanges()
{
    if (m_bToRemove)
    {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i)
        {
            forceRemoveDelegate(static_cast<CCTouchDelegate*>(m_pHandlersToRemove->arr[i]));
        }
        ccCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd)
    {
        m_bToAdd = false;
        const unsigned int count = m_pHandlersToAdd->count();
        for (unsigned int i = 0; i < count; ++i)
        {
            CCTouchHandler* handler = handlerAt(m_pHandlersToAdd, i);
            // The handler's own type picks its list, since the add queue holds both kinds.
            CCArray* list = dynamic_cast<CCTargetedTouchHandler*>(handler) ? m_pTargetedHandlers
                                                                            : m_pStandardHandlers;
            forceAddHandler(handler, list);
        }
        m_pHandlersToAdd->removeAllObjects();
    }
    if (m_bToQuit)
    {
        m_bToQuit = false;
        m_pStandardHandlers->removeAllObjects();
        m_pTargetedHandlers->removeAllObjects();
    }
}

// While dispatch is off, began touches are dropped.
void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
    {
        this->touches(touches, pEvent, CCTOUCHBEGAN);
    }
}

void CCTouchDispatcher::setDispatchEvents(bool bDispatchEvents)
{
    // Only a switch from off to on sends cancels; turning it on while already on does nothing.
    const bool switchedOn = bDispatchEvents && !m_bDispatchEvents;
    m_bDispatchEvents = bDispatchEvents;
    if (switchedOn)
    {
        cancelTouchesEndedWhileOff();
    }
}

void CCTouchDispatcher::noteTouchesEndedWhileOff(CCSet* touches)
{
    if (!touches)
    {
        return;
    }
    // The set is made on first use and collects touches across events until dispatch comes back
    // on.
    if (!m_pTouchesEndedWhileOff)
    {
        m_pTouchesEndedWhileOff = new CCSet();
    }
    for (CCObject* touch : *touches)
    {
        m_pTouchesEndedWhileOff->addObject(touch);
    }
}

void CCTouchDispatcher::cancelTouchesEndedWhileOff()
{
    // Detaching the set before delivering means a call made from a callback finds nothing to
    // cancel twice.
    CCSet* ended = m_pTouchesEndedWhileOff;
    m_pTouchesEndedWhileOff = nullptr;
    if (!ended)
    {
        return;
    }
    if (m_pTargetedHandlers)
    {
        const bool wasLocked = m_bLocked;
        // Locking defers list changes made by the cancel callbacks.
        m_bLocked = true;
        for (CCObject* touch : *ended)
        {
            for (unsigned int i = 0; i < m_pTargetedHandlers->count(); ++i)
            {
                CCTouchHandler* handler = handlerAt(m_pTargetedHandlers, i);
                handler->retain();
                // Every targeted handler is offered the cancel, but deliverTargeted reaches only
                // those that claimed the touch; the event is null, and standard handlers are not
                // told.
                deliverTargeted(handler, static_cast<CCTouch*>(touch), nullptr, CCTOUCHCANCELLED);
                handler->release();
            }
        }
        m_bLocked = wasLocked;
        // Deferred changes are applied only when no outer dispatch holds the lock; an outer one
        // applies them at its end.
        if (!wasLocked)
        {
            applyDeferredChanges();
        }
    }
    ended->release();
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
    {
        this->touches(touches, pEvent, CCTOUCHMOVED);
    }
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
    {
        this->touches(touches, pEvent, CCTOUCHENDED);
        return;
    }
    // While dispatch is off, ended touches are recorded so their claims can be cancelled later.
    noteTouchesEndedWhileOff(touches);
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
    {
        this->touches(touches, pEvent, CCTOUCHCANCELLED);
        return;
    }
    noteTouchesEndedWhileOff(touches);
}

NS_CC_END
