#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release without sanitizers
# (build-bench/) and runs the sprite and particle benchmarks, printing their results as JSON,
# one document after the other.
# Extra arguments go to the benchmark (for example: --benchmark_filter=Batched).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLANTERN_BUILD_BENCH=ON -DLANTERN_BUILD_TESTS=OFF -DLANTERN_SANITIZE=OFF >&2
cmake --build "$build" -j "$(nproc)" --target bench_sprites bench_particles >&2

"$build/bin/bench_sprites" --benchmark_format=json "$@"
exec "$build/bin/bench_particles" --benchmark_format=json "$@"
