/*
 * Starts the engine once per process on a headless surface, hands the director a shared fixed-step
 * clock, and records the renderer and run settings as benchmark context.
 */
#include "HeadlessEngine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "CCDirector.h"
#include "platform/CCFixedStepClock.h"
#include "platform/CCFrameClock.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"

using namespace lantern;

namespace lantern_bench {

CCFixedStepClock& frameClock()
{
    // A function-local static, so every caller shares one clock built with kFixedDt on first use.
    static CCFixedStepClock clock(kFixedDt);
    return clock;
}

bool startHeadlessEngine(CCFixedStepClock& clock)
{
    static bool started = false;
    // Later calls return true without touching the clock passed, so only the first successful
    // call's clock drives the director.
    if (started)
    {
        return true;
    }
    // A failed view leaves started false, so a later call tries again.
    if (!EAGLView::viewHeadless(kSurfaceWidth, kSurfaceHeight))
    {
        return false;
    }
    CCFrameClock::install(&clock);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(CCEGLView::sharedOpenGLView());
    director->setAnimationInterval(clock.getStep());
    director->startAnimation();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    benchmark::AddCustomContext("gl_renderer", renderer ? renderer : "unknown");
    benchmark::AddCustomContext("hardware_threads", std::to_string(std::thread::hardware_concurrency()));
    const char* lpThreads = getenv("LP_NUM_THREADS");
    benchmark::AddCustomContext("LP_NUM_THREADS", lpThreads ? lpThreads : "(driver default)");
    benchmark::AddCustomContext("surface", std::to_string(kSurfaceWidth) + "x" + std::to_string(kSurfaceHeight) +
                                               " headless");
    benchmark::AddCustomContext("fixed_dt_seconds", std::to_string(clock.getStep()));
    started = true;
    return true;
}

}
