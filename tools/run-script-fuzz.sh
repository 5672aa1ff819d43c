#!/usr/bin/env bash
# Builds the client with AddressSanitizer and UndefinedBehaviorSanitizer (build-tests/) and
# runs the script-API fuzzer (tools/script-fuzz/) on it for SECONDS (default 60), one client
# run after another from seed SEED (default 1) upward. Each run plays 600 frames on a fixed
# clock, headless, with its bundle, Documents, HOME, XDG folders and TMPDIR in a scratch tree
# of its own. A run that ends with a sanitizer report, a crash or a hang keeps its log and is
# named with the last call it made; tools/script-fuzz/script_fuzz.py --replay LOG calls a
# log's calls again. Extra arguments go to script_fuzz.py (for example: --frames 300).
# Usage: tools/run-script-fuzz.sh [SECONDS] [SEED] [ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
seed=${2:-1}
shift $(( $# > 2 ? 2 : $# ))

bash tools/install-deps.sh

build=build-tests
cmake -S . -B "$build" -G Ninja -DLANTERN_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=Debug -DLANTERN_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target client

exec python3 tools/script-fuzz/script_fuzz.py --client "$build/bin/client" --seconds "$seconds" --seed "$seed" "$@"
