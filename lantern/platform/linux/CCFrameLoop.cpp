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
    for (;;)
    {
        CCDirectorCaller* caller = CCDirectorCaller::existingDirectorCaller();
        if (!caller || !caller->hasDisplayLink())
        {
            break;
        }
        if (m_pFixedClock)
        {
            pumpEvents(0);
            m_pFixedClock->advance();
        }
        else
        {
            // A new link fires one period after it was made.
            if (ticks == 0 || caller->getLinkGeneration() != generation)
            {
                generation = caller->getLinkGeneration();
                deadline = steadySeconds() + caller->getTickPeriod();
            }
            waitUntil(deadline);
            // Missed ticks are dropped rather than run in a burst.
            const double now = steadySeconds();
            deadline = now > deadline + caller->getTickPeriod() ? now : deadline;
            deadline += caller->getTickPeriod();
        }
        takeScriptedEvents();
        // Events may have ended the director's life, and with it the caller.
        caller = CCDirectorCaller::existingDirectorCaller();
        if (!caller)
        {
            break;
        }
        caller->doCaller();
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
            pumpEvents(static_cast<int>((deadline - now) * kMillisecondsPerSecond) + 1);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(deadline - now));
    }
    if (hasWindowEvents())
    {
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
        m_input.reset(new SDLInput(view));
        m_pInputView = view;
    }
    m_input->handleEvent(event);
}

NS_CC_END
