#ifndef LANTERN_EAGLSUBVIEW_H
#define LANTERN_EAGLSUBVIEW_H

// A platform control placed over the GL view (the edit box's text field), as far as the
// view needs to know it: what it is, whether it holds the keyboard, and the keys typed while
// it does.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL EAGLSubview
{
public:
    virtual ~EAGLSubview() {}

    virtual const char* className() const = 0;
    virtual bool isFirstResponder() const = 0;
    virtual void resignFirstResponder() = 0;

    // Keyboard input while it is the first responder. UTF-8 text as the keyboard gives it.
    virtual void insertText(const char* text) { (void)text; }
    virtual void deleteBackward() {}
    virtual void insertReturn() {}
};

NS_CC_END

#endif
