#ifndef LANTERN_CCACTIONTWEENDELEGATE_H
#define LANTERN_CCACTIONTWEENDELEGATE_H

// What a tween's target implements to receive the named value on every step.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCActionTweenDelegate
{
public:
    virtual ~CCActionTweenDelegate() {}
    virtual void updateTweenAction(float value, const char* key) = 0;
};

NS_CC_END

#endif
