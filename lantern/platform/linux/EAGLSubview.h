#ifndef LANTERN_EAGLSUBVIEW_H
#define LANTERN_EAGLSUBVIEW_H

// A platform control placed over the GL view (the edit box's text field), as far as the
// view needs to know it: what it is and whether it holds the keyboard.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL EAGLSubview
{
public:
    virtual ~EAGLSubview() {}

    virtual const char* className() const = 0;
    virtual bool isFirstResponder() const = 0;
    virtual void resignFirstResponder() = 0;
};

NS_CC_END

#endif
