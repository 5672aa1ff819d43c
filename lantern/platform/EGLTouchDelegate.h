#ifndef LANTERN_EGLTOUCHDELEGATE_H
#define LANTERN_EGLTOUCHDELEGATE_H

// Receives the touches of one platform event from the GL view. The touch dispatcher is the
// engine's implementation.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCSet;
class CCEvent;

class CC_DLL EGLTouchDelegate
{
public:
    virtual void touchesBegan(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesMoved(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesEnded(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesCancelled(CCSet* touches, CCEvent* pEvent) = 0;

    virtual ~EGLTouchDelegate() {}
};

NS_CC_END

#endif
