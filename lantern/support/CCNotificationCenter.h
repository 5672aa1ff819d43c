#ifndef LANTERN_CCNOTIFICATIONCENTER_H
#define LANTERN_CCNOTIFICATIONCENTER_H

// The process-wide publish-and-subscribe hub: observers register for a name, and posting
// the name calls each matching observer, script observers through the script engine.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCArray;
class CCNotificationObserver;

class CC_DLL CCNotificationCenter : public CCObject
{
public:
    CCNotificationCenter();
    ~CCNotificationCenter() override;

    static CCNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    // A (target, name) pair registers once: a second registration is ignored.
    void addObserver(CCObject* pTarget, SEL_CallFuncO pfnSelector, const char* pszName, CCObject* pObject);
    void registerScriptObserver(CCObject* pTarget, int nHandler, const char* pszName);
    void unregisterScriptObserver(CCObject* pTarget, const char* pszName);
    // Returns how many observers of the target were removed.
    int removeAllObservers(CCObject* pTarget);

    // Delivers to a copy of the observers, so handlers may register and unregister freely.
    void postNotification(const char* pszName);
    void postNotification(const char* pszName, CCObject* pObject);

    int getScriptHandler() const { return m_nScriptHandler; }
    // -1 for a null or empty name or when no observer has it. While a script observer is
    // being notified, its own handler; otherwise the first observer's under the name.
    int getObserverHandlerByName(const char* pszName);
    bool observerExisted(CCObject* pTarget, const char* pszName);

private:
    CCNotificationObserver* findObserver(CCObject* pTarget, const char* pszName);
    void addNewObserver(CCNotificationObserver* pObserver);
    void notify(CCNotificationObserver* pObserver, const char* pszName, CCObject* pSender);

    CCArray* m_pObservers;
    int m_nScriptHandler;
    // The script observer whose handler the engine is running right now; not retained.
    CCNotificationObserver* m_pNotifiedObserver;
};

NS_CC_END

#endif
