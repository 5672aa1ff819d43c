#ifndef LANTERN_CCIMEDISPATCHERBRIDGE_H
#define LANTERN_CCIMEDISPATCHERBRIDGE_H

// The GL view's default IME delegate: keyboard text and notifications go to the engine's
// shared CCIMEDispatcher.

#include "platform/linux/EAGLViewIMEDelegate.h"

NS_CC_BEGIN

class CC_DLL CCIMEDispatcherBridge : public EAGLViewIMEDelegate
{
public:
    static CCIMEDispatcherBridge* sharedBridge();

    void dispatchInsertText(const char* text, int length) override;
    void dispatchDeleteBackward() override;
    void dispatchKeyboardWillShow(const EAGLKeyboardInfo& info) override;
    void dispatchKeyboardDidShow(const EAGLKeyboardInfo& info) override;
    void dispatchKeyboardWillHide(const EAGLKeyboardInfo& info) override;
    void dispatchKeyboardDidHide(const EAGLKeyboardInfo& info) override;
};

NS_CC_END

#endif
