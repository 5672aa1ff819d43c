#ifndef LANTERN_BENCH_ALLOCATIONCOUNTER_H
#define LANTERN_BENCH_ALLOCATIONCOUNTER_H

// Counts heap allocations (malloc, calloc, realloc, the aligned forms, and operator new,
// which reaches malloc) made by the benchmark process: by the calling thread, and by all
// threads together (the GL driver's workers too). Linking this into a benchmark replaces
// the C library's allocation entry points with counting ones.

namespace lantern_bench {

// Allocations made so far by the calling thread.
unsigned long long threadAllocations();
// Allocations made so far by every thread.
unsigned long long processAllocations();

}

#endif
