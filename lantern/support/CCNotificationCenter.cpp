/*
 * Holds the observer list of a publish-and-subscribe hub shared through sharedNotificationCenter.
 * addObserver and registerScriptObserver create an observer only for a (target, name) pair not yet
 * present, and addNewObserver hands ownership to the array. postNotification walks a copy of the
 * list and passes each observer whose name and sender filter match to notify. notify either calls
 * the observer's selector or asks the script engine to run the event; during that engine call,
 * m_pNotifiedObserver points at the observer so that getObserverHandlerByName can return its
 * handler.
 */
#include "support/CCNotificationCenter.h"

#include <cstring>

#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "script_support/CCScriptEngineManager.h"
#include "support/CCNotificationObserver.h"

NS_CC_BEGIN

namespace {

// This is only the observer array's starting capacity; the array grows as observers are added.
const unsigned int kObserverCapacity = 3;

CCNotificationCenter* s_pSharedNotificationCenter = nullptr;

bool hasName(CCNotificationObserver* pObserver, const char* pszName)
{
    // Names compare by text, not by pointer. Callers check pszName for null first, and an
    // observer's own name is never null because its constructor stores null as empty.
    return strcmp(pObserver->getName(), pszName) == 0;
}

// A null filter or a null sender matches anything.
bool acceptsSender(CCNotificationObserver* pObserver, CCObject* pSender)
{
    CCObject* pFilter = pObserver->getObject();
    // For example, an observer filtering on sender X receives posts from X and posts with no
    // sender, but not posts from Y.
    return !pFilter || !pSender || pFilter == pSender;
}

// Points the center's handler lookup at one observer for the length of its call.
class NotifiedObserverScope
{
public:
    // Keeping the previous value lets a nested post, made from inside a handler, restore the outer
    // observer when it returns.
    NotifiedObserverScope(CCNotificationObserver*& rSlot, CCNotificationObserver* pObserver)
        : m_rSlot(rSlot), m_pPrevious(rSlot)
    {
        m_rSlot = pObserver;
    }
    ~NotifiedObserverScope() { m_rSlot = m_pPrevious; }
    NotifiedObserverScope(const NotifiedObserverScope&) = delete;
    NotifiedObserverScope& operator=(const NotifiedObserverScope&) = delete;

private:
    CCNotificationObserver*& m_rSlot;
    CCNotificationObserver* m_pPrevious;
};

}

CCNotificationCenter::CCNotificationCenter()
    : m_pObservers(CCArray::createWithCapacity(kObserverCapacity))
    , m_nScriptHandler(0)
    , m_pNotifiedObserver(nullptr)
{
    // createWithCapacity returns an autoreleased array, so the center takes its own reference here
    // and drops it in the destructor.
    m_pObservers->retain();
}

CCNotificationCenter::~CCNotificationCenter()
{
    m_pObservers->release();
}

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter()
{
    if (!s_pSharedNotificationCenter)
    {
        // There is no init step, because the constructor already builds the array.
        s_pSharedNotificationCenter = new CCNotificationCenter();
    }
    return s_pSharedNotificationCenter;
}

void CCNotificationCenter::purgeNotificationCenter()
{
    CC_SAFE_RELEASE_NULL(s_pSharedNotificationCenter);
}

CCNotificationObserver* CCNotificationCenter::findObserver(CCObject* pTarget, const char* pszName)
{
    // A null name matches no observer.
    if (!pszName)
    {
        return nullptr;
    }
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pObservers, pObj)
    {
        CCNotificationObserver* pObserver = static_cast<CCNotificationObserver*>(pObj);
        // Targets compare by pointer, and a null target is a valid key.
        if (pObserver->getTarget() == pTarget && hasName(pObserver, pszName))
        {
            return pObserver;
        }
    }
    return nullptr;
}

bool CCNotificationCenter::observerExisted(CCObject* pTarget, const char* pszName)
{
    return findObserver(pTarget, pszName) != nullptr;
}

void CCNotificationCenter::addObserver(CCObject* pTarget, SEL_CallFuncO pfnSelector, const char* pszName,
                                       CCObject* pObject)
{
    if (!pszName)
    {
        CCLog("CCNotificationCenter: can not add an observer without a name");
        return;
    }
    if (observerExisted(pTarget, pszName))
    {
        return;
    }
    // The observer starts with the one reference from new, which addNewObserver turns into
    // ownership by the array.
    addNewObserver(new CCNotificationObserver(pTarget, pfnSelector, pszName, pObject));
}

void CCNotificationCenter::registerScriptObserver(CCObject* pTarget, int nHandler, const char* pszName)
{
    if (!pszName)
    {
        CCLog("CCNotificationCenter: can not register a script observer without a name");
        return;
    }
    // The first registration wins; the new handler is not kept.
    if (observerExisted(pTarget, pszName))
    {
        return;
    }
    CCNotificationObserver* pObserver = new CCNotificationObserver(pTarget, nullptr, pszName, nullptr);
    pObserver->setHandler(nHandler);
    addNewObserver(pObserver);
}

void CCNotificationCenter::addNewObserver(CCNotificationObserver* pObserver)
{
    // Autoreleasing before adding leaves the array as the only lasting owner, so removing the
    // observer from the array frees it once the pool drains.
    pObserver->autorelease();
    m_pObservers->addObject(pObserver);
}

void CCNotificationCenter::unregisterScriptObserver(CCObject* pTarget, const char* pszName)
{
    // Registration keeps (target, name) unique, so there is at most one.
    CCNotificationObserver* pObserver = findObserver(pTarget, pszName);
    if (pObserver)
    {
        m_pObservers->removeObject(pObserver);
    }
}

int CCNotificationCenter::removeAllObservers(CCObject* pTarget)
{
    // Matches are collected first and removed in one step, so m_pObservers is not changed while it
    // is being walked. The count returned is the number collected, e.g. 2 for a target registered
    // under two names.
    CCArray* pToRemove = CCArray::create();
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pObservers, pObj)
    {
        CCNotificationObserver* pObserver = static_cast<CCNotificationObserver*>(pObj);
        if (pObserver->getTarget() == pTarget)
        {
            pToRemove->addObject(pObserver);
        }
    }
    m_pObservers->removeObjectsInArray(pToRemove);
    return static_cast<int>(pToRemove->count());
}

void CCNotificationCenter::postNotification(const char* pszName)
{
    postNotification(pszName, nullptr);
}

void CCNotificationCenter::postNotification(const char* pszName, CCObject* pObject)
{
    if (!pszName)
    {
        CCLog("CCNotificationCenter: can not post a notification without a name");
        return;
    }
    // A handler may purge the shared center while it is posting.
    retain();
    // The copy holds its own references, so an observer that an earlier handler unregisters during
    // this post stays alive and is still called.
    CCArray* pObservers = CCArray::createWithArray(m_pObservers);
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pObservers, pObj)
    {
        CCNotificationObserver* pObserver = static_cast<CCNotificationObserver*>(pObj);
        if (hasName(pObserver, pszName) && acceptsSender(pObserver, pObject))
        {
            notify(pObserver, pszName, pObject);
        }
    }
    // This balances the retain above; if the center was purged during the post, this last release
    // destroys it.
    release();
}

void CCNotificationCenter::notify(CCNotificationObserver* pObserver, const char* pszName, CCObject* pSender)
{
    // A handler of 0 marks a selector observer; registerScriptObserver sets a handler value.
    if (pObserver->getHandler() == 0)
    {
        pObserver->performSelector(pSender);
        return;
    }
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (!pEngine)
    {
        // Without a script engine, script observers are skipped silently.
        return;
    }
    // The engine asks getObserverHandlerByName for the handler to run: this observer's own.
    NotifiedObserverScope scope(m_pNotifiedObserver, pObserver);
    pEngine->executeNotificationEvent(this, pszName);
}

int CCNotificationCenter::getObserverHandlerByName(const char* pszName)
{
    if (!pszName || pszName[0] == '\0')
    {
        return -1;
    }
    // This is checked first because several observers may share a name; without it the engine
    // would get the first registered handler for every one of them.
    if (m_pNotifiedObserver && hasName(m_pNotifiedObserver, pszName))
    {
        return m_pNotifiedObserver->getHandler();
    }
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pObservers, pObj)
    {
        CCNotificationObserver* pObserver = static_cast<CCNotificationObserver*>(pObj);
        if (hasName(pObserver, pszName))
        {
            return pObserver->getHandler();
        }
    }
    return -1;
}

NS_CC_END
