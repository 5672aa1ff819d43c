#ifndef LANTERN_CCIMEDISPATCHER_H
#define LANTERN_CCIMEDISPATCHER_H

// The process-wide hub between the platform view's keyboard and the IME delegates: text and
// backspaces go to the attached delegate, keyboard notifications to every registered one,
// newest first. Main thread only.

#include <list>

#include "text_input_node/CCIMEDelegate.h"

NS_CC_BEGIN

class CC_DLL CCIMEDispatcher
{
public:
    static CCIMEDispatcher* sharedDispatcher();

    // Null, or a length below 1, is dropped; so is text with no delegate attached.
    void dispatchInsertText(const char* pText, int nLen);
    void dispatchDeleteBackward();
    const char* getContentText();

    void dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info);

    bool isAttached(CCIMEDelegate* pDelegate) const { return pDelegate && m_pAttached == pDelegate; }

protected:
    friend class CCIMEDelegate;

    CCIMEDispatcher();

    void addDelegate(CCIMEDelegate* pDelegate);
    bool attachDelegateWithIME(CCIMEDelegate* pDelegate);
    bool detachDelegateWithIME(CCIMEDelegate* pDelegate);
    void removeDelegate(CCIMEDelegate* pDelegate);

private:
    template <typename Notify>
    void notifyAll(Notify notify);

    std::list<CCIMEDelegate*> m_delegates;
    CCIMEDelegate* m_pAttached;
};

NS_CC_END

#endif
