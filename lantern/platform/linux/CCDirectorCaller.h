#ifndef LANTERN_CCDIRECTORCALLER_H
#define LANTERN_CCDIRECTORCALLER_H

// The display link of this platform: how many 1/60 s refreshes pass between two calls of
// the director's main loop. The frame loop (CCFrameLoop) fires it; destroying the shared
// caller ends that loop.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCDirectorCaller
{
public:
    // Created on the first call.
    static CCDirectorCaller* sharedDirectorCaller();
    // The shared caller, or null; never creates one.
    static CCDirectorCaller* existingDirectorCaller();
    // Deletes the shared caller. Safe from inside a tick: the loop stops after it.
    static void destroy();

    CCDirectorCaller(const CCDirectorCaller&) = delete;
    CCDirectorCaller& operator=(const CCDirectorCaller&) = delete;

    // Replaces the display link by one with the current interval.
    void startMainLoop();
    // interval = seconds x 60, truncated; then the link is replaced.
    void setAnimationInterval(double seconds);
    // Refreshes between two ticks, as set.
    int getInterval() const { return m_nInterval; }
    // Seconds between two ticks; an interval below one refresh ticks on every refresh.
    double getTickPeriod() const;
    bool hasDisplayLink() const { return m_bHasDisplayLink; }
    // Changes whenever the link is replaced, so the loop starts its schedule again.
    unsigned int getLinkGeneration() const { return m_uLinkGeneration; }

    // One tick: the director's main loop. Touches no member after it, since the director
    // may destroy the caller while ending.
    void doCaller();

private:
    CCDirectorCaller();
    ~CCDirectorCaller() = default;
    void replaceDisplayLink();

    int m_nInterval;
    bool m_bHasDisplayLink;
    unsigned int m_uLinkGeneration;
};

NS_CC_END

#endif
