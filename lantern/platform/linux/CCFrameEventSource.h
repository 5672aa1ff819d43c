#ifndef LANTERN_CCFRAMEEVENTSOURCE_H
#define LANTERN_CCFRAMEEVENTSOURCE_H

// Input made up by the program rather than read from a window: the frame loop takes a
// source's events before each tick, where window events enter.

#include <vector>

#include <SDL2/SDL_events.h>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCFrameEventSource
{
public:
    virtual ~CCFrameEventSource() {}

    // The events of the coming tick, in order; called once per tick.
    virtual const std::vector<SDL_Event>& eventsForTick() = 0;
};

NS_CC_END

#endif
