#ifndef LANTERN_CCIMEDELEGATE_H
#define LANTERN_CCIMEDELEGATE_H

// Something that takes keyboard text: registered with the IME dispatcher from construction to
// destruction; at most one delegate is attached to the keyboard at a time.

#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

// The keyboard's start and end rectangles in design points and its animation time.
struct CCIMEKeyboardNotificationInfo
{
    CCRect begin;
    CCRect end;
    float duration;
};

class CC_DLL CCIMEDelegate
{
public:
    virtual ~CCIMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class CCIMEDispatcher;

    CCIMEDelegate();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    // UTF-8 text and its length in bytes.
    virtual void insertText(const char* text, int len) {}
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }
    virtual void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) {}
};

NS_CC_END

#endif
