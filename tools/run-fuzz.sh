#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each one for SECONDS (default 10) over its seeds and a corpus kept in the build
# folder. A crash stops the script with the fuzzer's report; the input is kept in
# build-fuzz/fuzz-artifacts/. Every run takes the limits of fuzz/limits.txt (input size, time and
# memory of one input), as the CTest smoke runs do. Usage: tools/run-fuzz.sh [SECONDS] [HARNESS...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true

bash tools/install-deps.sh

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLANTERN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)"

mapfile -t limits < <(grep '^-' fuzz/limits.txt)
# Leaks inside libraries that are not ours are theirs to mend (fuzz/lsan-suppressions.txt).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan-suppressions.txt}
# The sanitizer's allocator hands free memory back to the system every few seconds, inside
# whichever free comes then; on a busy machine that madvise alone can pass the second an input
# is allowed. Freed memory is reused all the same, and the heap and resident caps still hold.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_release_to_os_interval_ms=-1"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for binary in "$build"/bin/fuzz_*; do
    name=${binary##*/fuzz_}
    [ "$name" = seed_writer ] || harnesses+=("$name")
  done
fi

for name in "${harnesses[@]}"; do
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus" "$build/fuzz-artifacts"
  echo "== fuzz_$name for ${seconds}s"
  "$build/bin/fuzz_$name" -max_total_time="$seconds" "${limits[@]}" -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$name-" "$corpus" "fuzz/seeds/$name"
done
