#ifndef LANTERN_EAGLVIEWIMEDELEGATE_H
#define LANTERN_EAGLVIEWIMEDELEGATE_H

// Where the GL view sends keyboard text and the keyboard's show and hide notifications:
// the engine's IME dispatcher, or a recorder in tests.

#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

// The keyboard's start and end rectangles in design points and its animation time.
struct EAGLKeyboardInfo
{
    CCRect begin;
    CCRect end;
    float duration;
};

class CC_DLL EAGLViewIMEDelegate
{
public:
    virtual ~EAGLViewIMEDelegate() {}

    // UTF-8 text and its length in bytes.
    virtual void dispatchInsertText(const char* text, int length) = 0;
    virtual void dispatchDeleteBackward() = 0;
    virtual void dispatchKeyboardWillShow(const EAGLKeyboardInfo& info) = 0;
    virtual void dispatchKeyboardDidShow(const EAGLKeyboardInfo& info) = 0;
    virtual void dispatchKeyboardWillHide(const EAGLKeyboardInfo& info) = 0;
    virtual void dispatchKeyboardDidHide(const EAGLKeyboardInfo& info) = 0;
};

NS_CC_END

#endif
