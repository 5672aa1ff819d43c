#!/usr/bin/env bash
# Builds and runs the network demo: the game test server as its own process and the
# client's frame pump against it (connect, echo, forced drop, reconnect notice, shutdown).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja >&2
cmake --build "$build" -j "$(nproc)" --target net-demo game-test-server >&2

exec "$build/bin/net-demo" "$@"
