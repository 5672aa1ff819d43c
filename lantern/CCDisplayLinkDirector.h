#ifndef LANTERN_CCDISPLAYLINKDIRECTOR_H
#define LANTERN_CCDISPLAYLINKDIRECTOR_H

// The director driven by the display link: every tick calls mainLoop, which draws a frame
// and drains the autorelease pool, unless animation is stopped.

#include "CCDirector.h"

NS_CC_BEGIN

class CC_DLL CCDisplayLinkDirector : public CCDirector
{
public:
    CCDisplayLinkDirector() : m_bInvalid(false) {}

    // Restarts the animation with the new interval unless it is stopped.
    void setAnimationInterval(double dValue) override;
    // Ticks keep coming; mainLoop ignores them.
    void stopAnimation() override;
    // Measures the next frame from now and hands the interval to the display link.
    void startAnimation() override;
    void mainLoop() override;

private:
    bool m_bInvalid;
};

NS_CC_END

#endif
