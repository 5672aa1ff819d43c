#!/usr/bin/env bash
# Runs a command for SECONDS, reading its resident set every second, then ends it:
#
#   bash tools/sample-rss.sh SECONDS COMMAND [ARGS...]
#
# Prints one JSON line: the resident set at each second (KiB, VmRSS), the peak (VmHWM) and
# the CPU seconds the process had used by the last reading (that it ran, not hung).
# tools/run-bench.sh runs it on the client and, under Xvfb, on LÖVE, so the process
# sampled is the program itself and not a wrapper.
set -uo pipefail

seconds=$1
shift
"$@" >/dev/null 2>&1 &
pid=$!
samples=()
peak=0
cpu=0
tick=$(getconf CLK_TCK)
for _ in $(seq 1 "$seconds"); do
  sleep 1
  status=$(cat "/proc/$pid/status" 2>/dev/null) || break
  rss=$(awk '/^VmRSS:/ {print $2}' <<<"$status")
  # An ended process (a zombie) has no memory lines.
  [ -n "$rss" ] || break
  samples+=("$rss")
  peak=$(awk '/^VmHWM:/ {print $2}' <<<"$status")
  # utime and stime, fields 14 and 15 (the name, field 2, holds no spaces here).
  cpu=$(awk -v tick="$tick" '{printf "%.2f", ($14 + $15) / tick}' "/proc/$pid/stat" 2>/dev/null || echo "$cpu")
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
printf '{"seconds":%s,"rss_kib":[%s],"peak_kib":%s,"cpu_s":%s}\n' "${#samples[@]}" \
  "$(IFS=,; echo "${samples[*]}")" "$peak" "$cpu"
