#ifndef LANTERN_BENCH_BENCHCLOCKS_H
#define LANTERN_BENCH_BENCHCLOCKS_H

// The clocks the benchmarks read, in seconds, and the percentiles they report.

#include <vector>

namespace lantern_bench {

// Monotonic wall time.
double wallSeconds();
// CPU time of the calling thread: what a machine busy with other work disturbs least.
double threadCpuSeconds();
// The value at the given fraction (0.5 median, 1 maximum) of the sorted values; 0 for none.
double percentile(std::vector<double> values, double fraction);

}

#endif
