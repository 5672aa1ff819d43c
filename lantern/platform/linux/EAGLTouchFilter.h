#ifndef LANTERN_EAGLTOUCHFILTER_H
#define LANTERN_EAGLTOUCHFILTER_H

// The platform's own views drawn over the engine (alerts, the login screens) see every touch
// before the engine does and keep the ones they take.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

enum class EAGLTouchPhase
{
    Began,
    Moved,
    Ended,
    Cancelled,
};

class CC_DLL EAGLTouchFilter
{
public:
    virtual ~EAGLTouchFilter() {}

    // One touch of an event, at (x, y) in pixels of the surface, origin top left. True takes
    // it: the engine never hears of it.
    virtual bool filterTouch(EAGLTouchPhase phase, int id, float x, float y) = 0;
};

NS_CC_END

#endif
