#ifndef LANTERN_CCNOTIFICATIONOBSERVER_H
#define LANTERN_CCNOTIFICATIONOBSERVER_H

// One registration with the notification center: a name, an optional sender filter, and
// either a script handler or a target with a member function.

#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCNotificationObserver : public CCObject
{
public:
    // Target and object are not retained; the name is copied (null counts as empty).
    CCNotificationObserver(CCObject* pTarget, SEL_CallFuncO pfnSelector, const char* pszName, CCObject* pObject);

    // Calls the selector with the sender, or with the observer's own object when the sender is null.
    void performSelector(CCObject* pSender);

    virtual CCObject* getTarget();
    virtual SEL_CallFuncO getSelector();
    virtual const char* getName();
    virtual CCObject* getObject();
    virtual int getHandler();
    virtual void setHandler(int nHandler);

private:
    CCObject* m_pTarget;
    SEL_CallFuncO m_pfnSelector;
    std::string m_name;
    CCObject* m_pObject;
    int m_nHandler;
};

NS_CC_END

#endif
