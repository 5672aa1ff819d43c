#!/usr/bin/env bash
# Builds the tests that run threads (the list in tests/CMakeLists.txt) with ThreadSanitizer
# (clang) and runs them under CTest with the label tsan. Reports inside uninstrumented
# libraries that order their own threads (llvmpipe, OpenAL) are suppressed
# (tools/tsan-suppressions.txt); any other race fails the run.
# Extra arguments go to ctest. A first argument --build-only or --tests-only does just
# that half (tools/run-tests.sh times them apart).
set -euo pipefail
cd "$(dirname "$0")/.."

steps=both
case "${1:-}" in
  --build-only) steps=build; shift ;;
  --tests-only) steps=tests; shift ;;
esac

build=build-tsan
if [ "$steps" != tests ]; then
  bash tools/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANTERN_TSAN=ON \
    -DLANTERN_BUILD_TESTS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$build" -j "$(nproc)"
fi
[ "$steps" != build ] || exit 0

export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$PWD/tools/tsan-suppressions.txt:halt_on_error=1:second_deadlock_stack=1}
ctest --test-dir "$build" -L tsan -j "$(nproc)" --output-on-failure "$@"
