#!/usr/bin/env bash
# Installs what is missing, builds the client and runs it on the bundled demo.
# Arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

if [ ! -x "$build/bin/client" ]; then
  echo "The engine library is built ($build/lantern/liblantern.a); the client executable comes later."
  exit 0
fi
exec "$build/bin/client" "$@"
