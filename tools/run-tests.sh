#!/usr/bin/env bash
# Installs what is missing, then builds and runs the tests under CTest in every
# configuration: Debug with AddressSanitizer and UndefinedBehaviorSanitizer, Release without
# sanitizers, the fuzz harnesses over their seeds plus a short bounded run (label fuzz), and
# the threaded tests under ThreadSanitizer (label tsan). Each configuration builds only what
# it runs. Extra arguments go to every ctest run (for example: -L core).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
# __tls_get_addr is left to glibc: the sanitizer's guess at a dynamic TLS block's bounds can read
# garbage and crash its leak check at exit; the blocks stay reachable for it through the threads.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_suite() {
  local build=$1
  shift
  cmake -S . -B "$build" -G Ninja -DLANTERN_BUILD_TESTS=ON "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" -j "$jobs" --output-on-failure "${ctest_args[@]}"
}

ctest_args=("$@")

echo "== Debug, AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite build-tests -DCMAKE_BUILD_TYPE=Debug -DLANTERN_SANITIZE=ON

echo "== Release"
run_suite build-release -DCMAKE_BUILD_TYPE=Release

echo "== fuzz smoke runs"
ctest_args=(-L fuzz "$@")
run_suite build-fuzz -DCMAKE_BUILD_TYPE=Debug -DLANTERN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

echo "== ThreadSanitizer"
bash tools/run-tsan.sh "$@"
