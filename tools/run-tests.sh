#!/usr/bin/env bash
# Installs what is missing, then builds and runs the tests under CTest in every
# configuration: Debug with AddressSanitizer and UndefinedBehaviorSanitizer, Release without
# sanitizers (its Lua tests a second time with the collector running at every call), the
# fuzz harnesses over their seeds plus a short bounded run (label fuzz), and the threaded
# tests under ThreadSanitizer (label tsan). Each configuration builds only what
# it runs. Extra arguments go to every ctest run (for example: -L core).
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage's wall time, printed at the end (also after a failure), so that every run shows
# where the time goes.
stage_names=()
stage_seconds=()
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  stage_names+=("$name$([ "$status" -eq 0 ] || echo " (failed)")")
  stage_seconds+=($((SECONDS - start)))
  return "$status"
}
print_stage_times() {
  echo "== time per stage"
  local i total=0
  for i in "${!stage_names[@]}"; do
    printf '%-48s %4dm%02ds\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
    total=$((total + stage_seconds[i]))
  done
  printf '%-48s %4dm%02ds\n' "total" $((total / 60)) $((total % 60))
}
trap print_stage_times EXIT

stage "install missing packages" bash tools/install-deps.sh

jobs=$(nproc)
# __tls_get_addr is left to glibc: the sanitizer's guess at a dynamic TLS block's bounds can read
# garbage and crash its leak check at exit; the blocks stay reachable for it through the threads.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_suite() {
  local name=$1 build=$2
  shift 2
  stage "$name: configure and build" build_suite "$build" "$@"
  stage "$name: tests" ctest --test-dir "$build" -j "$jobs" --output-on-failure "${ctest_args[@]}"
}
build_suite() {
  local build=$1
  shift
  # Chained: a function run by stage does not stop at its first failure under set -e.
  cmake -S . -B "$build" -G Ninja -DLANTERN_BUILD_TESTS=ON "$@" >/dev/null &&
    cmake --build "$build" -j "$jobs"
}

ctest_args=("$@")

echo "== Debug, AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite "Debug, ASan and UBSan" build-tests -DCMAKE_BUILD_TYPE=Debug -DLANTERN_SANITIZE=ON

echo "== Release"
# The benchmarks are built here too, so that none stops building unseen; tools/run-bench.sh runs them.
run_suite "Release" build-release -DCMAKE_BUILD_TYPE=Release -DLANTERN_BUILD_BENCH=ON

echo "== Release, Lua collecting at every call"
# A script result that hangs on when Lua collects a userdata shows here on every machine.
# The cases left out make hundreds of thousands of calls on purpose.
stage "Release, Lua collecting at every call: tests" env LANTERN_LUA_COLLECT_EACH_CALL=1 \
  ctest --test-dir build-release -j "$jobs" --output-on-failure -L "lua|bindings|game_bindings" \
  -E "ObjectsMadeByNewAnswerEveryCallAndDraw|MakingAndCollectingValuesAllocatesNothing|FindsWhatToluaFindsForEveryClassAndName" "$@"

echo "== fuzz smoke runs"
ctest_args=(-L fuzz "$@")
run_suite "fuzz smoke" build-fuzz -DCMAKE_BUILD_TYPE=Debug -DLANTERN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

echo "== ThreadSanitizer"
stage "ThreadSanitizer: configure and build" bash tools/run-tsan.sh --build-only
stage "ThreadSanitizer: tests" bash tools/run-tsan.sh --tests-only "$@"
