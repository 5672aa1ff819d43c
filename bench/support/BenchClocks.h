#ifndef LANTERN_BENCH_BENCHCLOCKS_H
#define LANTERN_BENCH_BENCHCLOCKS_H

// The clocks the benchmarks read, in seconds.

namespace lantern_bench {

// Monotonic wall time.
double wallSeconds();
// CPU time of the calling thread: what a machine busy with other work disturbs least.
double threadCpuSeconds();

}

#endif
