#!/usr/bin/env bash
# Installs what is missing, builds the client and runs it on the bundled demo: in a window
# when there is a display, otherwise headless for 60 fixed frames, the last one saved as
# build/out.png. Arguments, when given, go to the client in place of these.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target client

client="$build/bin/client"
if [ $# -gt 0 ]; then
  exec "$client" "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$client" --bundle demo
fi
"$client" --bundle demo --headless --frames 60 --fixed-dt 0.0333 --screenshot "$build/out.png"
echo "No display: the demo ran headless for 60 frames; its last frame is $build/out.png"
