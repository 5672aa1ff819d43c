#ifndef LANTERN_CCKEYPADDELEGATE_H
#define LANTERN_CCKEYPADDELEGATE_H

// A receiver of the back and menu keys. Every delegate is also a CCObject, which its
// registration keeps alive.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCKeypadDelegate
{
public:
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

protected:
    ~CCKeypadDelegate() = default;
};

NS_CC_END

#endif
