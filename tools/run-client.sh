#!/usr/bin/env bash
# Installs what is missing, builds the client and runs the demo bundle's whole road against
# the local account server, which holds the demo account and offers a resource patch
# (tools/account-server/demo/config.json): the splash, the account form, the patch's download
# and unpacking, then the game showing what the patch brought.
# With a display the client opens a window and the player logs in (account "demo", its
# password in the server's config). Without one it runs headless on fixed frames with
# demo/login.ui typing the account in, and saves its last frame, 60 frames into the game, as
# build/out.png; Documents and the user settings are fresh on every headless run, so each
# takes the whole road. Arguments, when given, go to the client in place of these, with the
# server's address added; a UI script among them (--ui-script demo/login.ui, in a window
# too) gets the demo password in place of its mark. The server stops when the script ends.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target client

client="$build/bin/client"
config=tools/account-server/demo/config.json
# Headless runs end on their own; a run that never reaches the game stops here.
frame_cap=3000

scratch=$(mktemp -d)
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  exec 3<&- 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_server EXIT

# Port 0: the system picks a free port, which the server's first line names.
exec 3< <(exec python3 -B tools/account-server/account_server.py --port 0 --config "$config" \
  --state "$scratch/state.json" --journal "$scratch/journal.jsonl")
server_pid=$!
read -r first_line <&3 || true
port=${first_line##*:}
if [[ $first_line != "listening on 127.0.0.1:"* || ! $port =~ ^[0-9]+$ ]]; then
  echo "the account server did not start: ${first_line:-no output}" >&2
  exit 1
fi
server=(--account-server "127.0.0.1:$port")

# A copy of a UI script, in the scratch folder only, with the demo password in place of its
# mark; prints the copy's path.
with_password() {
  local copy
  copy=$(mktemp "$scratch/script-XXXXXX")
  python3 - "$config" "$1" "$copy" <<'PYTHON'
import json
import sys

config, template, script = sys.argv[1:]
with open(config, encoding="utf-8") as source:
    password = json.load(source)["accounts"][0]["passwd"]
with open(template, encoding="utf-8") as source:
    text = source.read()
with open(script, "w", encoding="utf-8") as out:
    out.write(text.replace("@password@", password))
PYTHON
  echo "$copy"
}

if [ $# -gt 0 ]; then
  arguments=()
  while [ $# -gt 0 ]; do
    case $1 in
      --ui-script)
        if [ $# -gt 1 ]; then
          arguments+=(--ui-script "$(with_password "$2")")
          shift 2
          continue
        fi
        arguments+=("$1") ;;
      --ui-script=*) arguments+=(--ui-script "$(with_password "${1#--ui-script=}")") ;;
      *) arguments+=("$1") ;;
    esac
    shift
  done
  "$client" "${arguments[@]}" "${server[@]}"
  exit
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$client" --bundle demo "${server[@]}"
  exit
fi

XDG_CONFIG_HOME="$scratch/config" "$client" --bundle demo --headless --frames "$frame_cap" --fixed-dt 0.0333 \
  --documents "$scratch/Documents" --ui-script "$(with_password demo/login.ui)" --screenshot "$build/out.png" \
  "${server[@]}"
echo "No display: the demo logged in as \"demo\", took the resource patch and ran headless; its last frame is $build/out.png"
