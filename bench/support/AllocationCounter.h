#ifndef LANTERN_BENCH_ALLOCATIONCOUNTER_H
#define LANTERN_BENCH_ALLOCATIONCOUNTER_H

// Counts heap allocations (malloc, calloc, realloc, the aligned forms, and operator new,
// which reaches malloc) made by the benchmark process: by the calling thread, and by all
// threads together (the GL driver's workers too). Linking this into a benchmark replaces
// the C library's allocation entry points with counting ones.
//
// Once the GL driver is loaded, separateDriverAllocations() makes the counter tell the
// driver's allocations from the engine's: an allocation made while a function of the GL
// driver's libraries (EGL, GL ES, the DRI driver, its compiler) is on the allocating
// thread's stack is the driver's, however the engine reached it.

namespace lantern_bench {

// Allocations made so far by the calling thread.
unsigned long long threadAllocations();
// Allocations made so far by every thread.
unsigned long long processAllocations();

// Of the calling thread's allocations, those made inside the GL driver since its
// allocations were first separated.
unsigned long long threadDriverAllocations();

// Looks the driver's libraries up and, from then on, walks the stack of each allocation to
// find whether the driver made it. Call once the GL context exists (the driver is loaded
// with it); later calls do nothing. False when no driver library is loaded.
bool separateDriverAllocations();

}

#endif
