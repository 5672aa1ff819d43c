/*
 * Keeps the registered delegates in a list, together with a pointer to the one that is attached.
 * Text and backspaces go to the attached delegate, and keyboard notifications go to every
 * registered one through notifyAll. Attaching asks the current delegate's canDetachWithIME and the
 * new one's canAttachWithIME, and switches only when both agree, calling didDetach before
 * didAttach.
 */
#include "text_input_node/CCIMEDispatcher.h"

#include <algorithm>

NS_CC_BEGIN

CCIMEDispatcher::CCIMEDispatcher()
    : m_pAttached(nullptr)
{
}

CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher()
{
    // Built on first call and kept until exit; every delegate registers with this one instance.
    static CCIMEDispatcher instance;
    return &instance;
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || std::find(m_delegates.begin(), m_delegates.end(), pDelegate) != m_delegates.end())
    {
        return;
    }
    // Pushed at the front, so notifyAll reaches the newest delegate first.
    m_delegates.push_front(pDelegate);
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* pDelegate)
{
    auto found = std::find(m_delegates.begin(), m_delegates.end(), pDelegate);
    if (!pDelegate || found == m_delegates.end())
    {
        return;
    }
    // The attachment is dropped without calling didDetachWithIME: from ~CCIMEDelegate the derived
    // part is already destroyed, so that virtual call would reach only the base's empty one.
    if (m_pAttached == pDelegate)
    {
        m_pAttached = nullptr;
    }
    m_delegates.erase(found);
}

bool CCIMEDispatcher::attachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || std::find(m_delegates.begin(), m_delegates.end(), pDelegate) == m_delegates.end())
    {
        return false;
    }
    // Re-attaching the delegate that is already attached also takes this branch: it must allow
    // both, and it gets didDetachWithIME and then didAttachWithIME.
    if (m_pAttached)
    {
        if (!m_pAttached->canDetachWithIME() || !pDelegate->canAttachWithIME())
        {
            return false;
        }
        CCIMEDelegate* old = m_pAttached;
        // Cleared before the callback, so the old delegate already finds itself not attached
        // inside didDetachWithIME.
        m_pAttached = nullptr;
        old->didDetachWithIME();
        m_pAttached = pDelegate;
        pDelegate->didAttachWithIME();
        return true;
    }
    if (!pDelegate->canAttachWithIME())
    {
        return false;
    }
    m_pAttached = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool CCIMEDispatcher::detachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || m_pAttached != pDelegate || !pDelegate->canDetachWithIME())
    {
        return false;
    }
    m_pAttached = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

void CCIMEDispatcher::dispatchInsertText(const char* pText, int nLen)
{
    if (!pText || nLen <= 0 || !m_pAttached)
    {
        return;
    }
    m_pAttached->insertText(pText, nLen);
}

void CCIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pAttached)
    {
        m_pAttached->deleteBackward();
    }
}

const char* CCIMEDispatcher::getContentText()
{
    return m_pAttached ? m_pAttached->getContentText() : nullptr;
}

template <typename Notify>
void CCIMEDispatcher::notifyAll(Notify notify)
{
    // A delegate may unregister others while notified: walk a copy, skipping the gone.
    const std::list<CCIMEDelegate*> snapshot = m_delegates;
    // Delegates registered during the walk are not in the copy and miss this notification.
    for (CCIMEDelegate* delegate : snapshot)
    {
        if (std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
        {
            notify(delegate);
        }
    }
}

void CCIMEDispatcher::dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](CCIMEDelegate* d) { d->keyboardWillShow(info); });
}

void CCIMEDispatcher::dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](CCIMEDelegate* d) { d->keyboardDidShow(info); });
}

void CCIMEDispatcher::dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](CCIMEDelegate* d) { d->keyboardWillHide(info); });
}

void CCIMEDispatcher::dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](CCIMEDelegate* d) { d->keyboardDidHide(info); });
}

NS_CC_END
