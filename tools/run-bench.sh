#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release without sanitizers
# (build-bench/) and runs the sprite, particle, network, node-tree and grid benchmarks,
# printing their results as JSON, one document after the other. BENCH="net" (or any list of
# sprites, particles, net, node_tree, grids) runs only those.
# Extra arguments go to the benchmarks (for example: --benchmark_filter=Batched).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

build=build-bench
benches=${BENCH:-sprites particles net node_tree grids}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLANTERN_BUILD_BENCH=ON -DLANTERN_BUILD_TESTS=OFF -DLANTERN_SANITIZE=OFF >&2
targets=()
for bench in $benches; do
  targets+=("bench_$bench")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >&2

for bench in $benches; do
  "$build/bin/bench_$bench" --benchmark_format=json "$@"
done
