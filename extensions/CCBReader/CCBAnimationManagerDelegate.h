#ifndef LANTERN_EXT_CCBANIMATIONMANAGERDELEGATE_H
#define LANTERN_EXT_CCBANIMATIONMANAGERDELEGATE_H

// Told by a timeline player when one of its sequences has played to its end.

#include "cocoa/CCObject.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBAnimationManagerDelegate
{
public:
    virtual void completedAnimationSequenceNamed(const char* name) = 0;

protected:
    ~CCBAnimationManagerDelegate() = default;
};

NS_CC_EXT_END

#endif
