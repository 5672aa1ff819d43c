#ifndef LANTERN_BENCH_HEADLESSENGINE_H
#define LANTERN_BENCH_HEADLESSENGINE_H

// The engine the frame benchmarks drive: a headless 640x960 view bound to the director,
// which reads a fixed-step clock the benchmark advances one frame at a time.

namespace lantern {
class CCFixedStepClock;
}

namespace lantern_bench {

const int kSurfaceWidth = 640;
const int kSurfaceHeight = 960;
const double kFixedDt = 1.0 / 60.0;

lantern::CCFixedStepClock& frameClock();

// Starts the engine once for the process on the given fixed-step clock (the director's frame
// interval is its step) and records the renderer and the surface in the benchmark's context;
// false when no headless view could be made.
bool startHeadlessEngine(lantern::CCFixedStepClock& clock = frameClock());

}

#endif
