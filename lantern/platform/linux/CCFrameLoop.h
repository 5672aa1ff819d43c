#ifndef LANTERN_CCFRAMELOOP_H
#define LANTERN_CCFRAMELOOP_H

// The run loop of this platform: window events (none headless), then a tick of the display
// link every interval x 1/60 s, or back to back on a fixed-step clock. It ends when the
// shared display-link caller goes (the director ended), after a set number of ticks, or on a
// quit event while the director does not run yet.

#include <functional>
#include <memory>

#include <SDL2/SDL_events.h>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCFixedStepClock;
class CCFrameEventSource;
class EAGLView;
class SDLInput;

class CC_DLL CCFrameLoop
{
public:
    CCFrameLoop();
    ~CCFrameLoop();
    CCFrameLoop(const CCFrameLoop&) = delete;
    CCFrameLoop& operator=(const CCFrameLoop&) = delete;

    // Ends the loop after that many ticks; 0 leaves it to the director.
    void setFrameLimit(unsigned int frames) { m_uFrameLimit = frames; }
    // Ticks back to back, the clock advanced one step before each. Install the clock as the
    // frame clock before the application starts, so the first frame measures one step too.
    // Not owned.
    void setFixedStepClock(CCFixedStepClock* pClock) { m_pFixedClock = pClock; }
    // Scripted input, taken before each tick after the window's events. Not owned.
    void setEventSource(CCFrameEventSource* pSource) { m_pEventSource = pSource; }

    // Runs every tick before the display link, with the tick's length in seconds; while one
    // is set the loop ticks before the director runs too (at 1/60 s on the wall clock), and
    // ends when it returns false or when a director that ran has ended.
    void setFrameTask(std::function<bool(double)> task) { m_frameTask = std::move(task); }

    // Runs until the caller is gone or has no display link, or the frame limit is reached.
    // Returns the number of ticks.
    unsigned int run();

private:
    // Window events, waiting at most timeoutMs for the first (0 does not wait). A quit
    // event ends the director, which stops the loop at its next tick; before the director
    // runs, the loop stops by itself.
    void pumpEvents(int timeoutMs);
    void takeScriptedEvents();
    void handleEvent(const SDL_Event& event);
    void waitUntil(double deadline);

    std::function<bool(double)> m_frameTask;
    bool m_bQuitRequested = false;
    unsigned int m_uFrameLimit;
    CCFixedStepClock* m_pFixedClock;
    CCFrameEventSource* m_pEventSource;
    EAGLView* m_pInputView;
    std::unique_ptr<SDLInput> m_input;
};

NS_CC_END

#endif
