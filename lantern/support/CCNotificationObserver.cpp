/*
 * Stores one registration with the notification center and, on delivery, calls its target's member
 * function. The handler field is set separately through setHandler and stays 0 for selector
 * observers.
 */
#include "support/CCNotificationObserver.h"

NS_CC_BEGIN

CCNotificationObserver::CCNotificationObserver(CCObject* pTarget, SEL_CallFuncO pfnSelector, const char* pszName,
                                               CCObject* pObject)
    : m_pTarget(pTarget)
    , m_pfnSelector(pfnSelector)
    , m_name(pszName ? pszName : "")
    , m_pObject(pObject)
    , m_nHandler(0)
{
}

void CCNotificationObserver::performSelector(CCObject* pSender)
{
    // Script observers carry no selector.
    if (!m_pTarget || !m_pfnSelector)
    {
        return;
    }
    (m_pTarget->*m_pfnSelector)(pSender ? pSender : m_pObject);
}

CCObject* CCNotificationObserver::getTarget()
{
    return m_pTarget;
}

SEL_CallFuncO CCNotificationObserver::getSelector()
{
    return m_pfnSelector;
}

const char* CCNotificationObserver::getName()
{
    return m_name.c_str();
}

CCObject* CCNotificationObserver::getObject()
{
    return m_pObject;
}

int CCNotificationObserver::getHandler()
{
    return m_nHandler;
}

void CCNotificationObserver::setHandler(int nHandler)
{
    m_nHandler = nHandler;
}

NS_CC_END
