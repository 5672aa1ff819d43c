/*
 * Drives each frame: it waits for the tick's deadline while pumping SDL window events (or advances
 * a fixed-step clock instead of waiting), takes scripted events, runs the optional frame task with
 * the tick's length, then calls the director caller's doCaller. Window and scripted events both go
 * through handleEvent, which turns a quit into ending the director and hands every other event to
 * an SDLInput built for the current shared view. The caller is looked up again after events and
 * the frame task, since either can end the director and remove it.
 */
#include "platform/linux/CCFrameLoop.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "CCDirector.h"
#include "platform/CCFixedStepClock.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCFrameEventSource.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/SDLInput.h"

NS_CC_BEGIN

namespace {

const double kMillisecondsPerSecond = 1000.0;
// Ticks before the director runs: the display link's own rate.
const double kUnlinkedTickPeriod = 1.0 / 60.0;

// Monotonic seconds, so deadlines do not jump when the wall clock is changed.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Events exist only where a window was opened.
bool hasWindowEvents()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}

CCFrameLoop::CCFrameLoop() : m_uFrameLimit(0), m_pFixedClock(nullptr), m_pEventSource(nullptr), m_pInputView(nullptr)
{
}

CCFrameLoop::~CCFrameLoop()
{
}

unsigned int CCFrameLoop::run()
{
    unsigned int ticks = 0;
    unsigned int generation = 0;
    double deadline = 0.0;
    bool linkSeen = false;
    m_bQuitRequested = false;
    for (;;)
    {
        CCDirectorCaller* caller = CCDirectorCaller::existingDirectorCaller();
        const bool linked = caller && caller->hasDisplayLink();
        // Once any tick has seen a display link this stays true, so with a frame task the loop may
        // run before the director starts but stops once a director that ran has lost its link.
        linkSeen = linkSeen || linked;
        if (!linked && (!m_frameTask || linkSeen))
        {
            break;
        }
        const double period = linked ? caller->getTickPeriod() : kUnlinkedTickPeriod;
        double step = period;
        if (m_pFixedClock)
        {
            // With a fixed clock the loop never sleeps; events are only drained, and the step
            // comes from the clock rather than elapsed time.
            pumpEvents(0);
            m_pFixedClock->advance();
            step = m_pFixedClock->getStep();
        }
        else
        {
            // A new link fires one period after it was made.
            const unsigned int currentGeneration = linked ? caller->getLinkGeneration() : 0;
            if (ticks == 0 || currentGeneration != generation)
            {
                generation = currentGeneration;
                deadline = steadySeconds() + period;
            }
            waitUntil(deadline);
            // Missed ticks are dropped rather than run in a burst.
            const double now = steadySeconds();
            // With a period of 16.7 ms and a deadline at 100 ms, waking at 140 ms sets the next
            // deadline to 156.7 ms, while waking at 110 ms gives 116.7 ms.
            deadline = now > deadline + period ? now : deadline;
            deadline += period;
        }
        takeScriptedEvents();
        // A window closed before the game runs (the platform's screens) has no director
        // to end.
        if (m_bQuitRequested && !linked)
        {
            break;
        }
        if (m_frameTask && !m_frameTask(step))
        {
            break;
        }
        // Events and the frame task may have ended the director's life, and with it the caller.
        caller = CCDirectorCaller::existingDirectorCaller();
        // With a frame task but no link yet, doCaller is skipped and the loop goes on ticking at
        // 1/60 s.
        if (caller && (caller->hasDisplayLink() || !m_frameTask))
        {
            caller->doCaller();
        }
        else if (!m_frameTask || linkSeen)
        {
            break;
        }
        ++ticks;
        if (m_uFrameLimit && ticks >= m_uFrameLimit)
        {
            break;
        }
    }
    return ticks;
}

void CCFrameLoop::waitUntil(double deadline)
{
    for (double now = steadySeconds(); now < deadline; now = steadySeconds())
    {
        if (hasWindowEvents())
        {
            // The +1 keeps a wait shorter than a millisecond from truncating to 0, which would not
            // wait at all: 0.4 ms left gives 1.
            pumpEvents(static_cast<int>((deadline - now) * kMillisecondsPerSecond) + 1);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(deadline - now));
    }
    if (hasWindowEvents())
    {
        // Drains events that arrived while the deadline passed.
        pumpEvents(0);
    }
}

void CCFrameLoop::pumpEvents(int timeoutMs)
{
    if (!hasWindowEvents())
    {
        return;
    }
    SDL_Event event;
    // The event SDL_WaitEventTimeout returns is handled first, then the rest of the queue is
    // drained without waiting.
    if (timeoutMs > 0 && SDL_WaitEventTimeout(&event, timeoutMs))
    {
        handleEvent(event);
    }
    while (SDL_PollEvent(&event))
    {
        handleEvent(event);
    }
}

void CCFrameLoop::takeScriptedEvents()
{
    if (!m_pEventSource)
    {
        return;
    }
    for (const SDL_Event& event : m_pEventSource->eventsForTick())
    {
        handleEvent(event);
    }
}

void CCFrameLoop::handleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
    {
        m_bQuitRequested = true;
        if (CCDirectorCaller::existingDirectorCaller())
        {
            CCDirector::sharedDirector()->end();
        }
        return;
    }
    EAGLView* view = EAGLView::sharedEGLView();
    if (!view)
    {
        return;
    }
    if (view != m_pInputView)
    {
        // Rebuilt whenever the shared view changes, so the handler always drives the view that is
        // current.
        m_input.reset(new SDLInput(view));
        m_pInputView = view;
    }
    m_input->handleEvent(event);
}

NS_CC_END
