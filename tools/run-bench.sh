#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release without sanitizers
# (build-bench/) and runs them, each pinned to the CPUs in BENCH_CPUS (default: all):
#
#   bash tools/run-bench.sh [ARGS]        the sprite, particle, network, node-tree, grid, label, Lua
#                                         call and .sam character (12 interpolated objects each at
#                                         100, 500 and 1,000 characters, beside as many plain
#                                         sprites) benchmarks (BENCH="net node_tree" runs only those; ARGS
#                                         go to each, for example --benchmark_filter=Batched),
#                                         and the peak memory of the client
#                                         running the 5,000-sprite Lua bundle for 100 and for
#                                         1,000 frames. JSON results go to build-bench/results/,
#                                         a summary with the machine's load to standard output.
#   bash tools/run-bench.sh --peer [REPS] the engine's sprite benchmark and the peer's (LÖVE,
#                                         from LOVE_BENCH_DIR, default ../shared/bench/love
#                                         beside the repository, under Xvfb) interleaved REPS
#                                         times (default 3) at 1,000, 5,000 and 10,000 sprites,
#                                         then the medians and their ratios. Needs the Debian
#                                         packages love, xvfb and xauth.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash tools/install-deps.sh

build=build-bench
results=$build/results
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLANTERN_BUILD_BENCH=ON -DLANTERN_BUILD_TESTS=OFF -DLANTERN_SANITIZE=OFF >&2
benches=${BENCH:-sprites particles net node_tree grids labels lua_calls superanim}
targets=(client)
for bench in $benches; do
  targets+=("bench_$bench")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >&2
mkdir -p "$results"

pin=()
[ -n "${BENCH_CPUS:-}" ] && pin=(taskset -c "$BENCH_CPUS")

load() { cut -d' ' -f1-3 /proc/loadavg; }

# The client on the Lua sprite bundle (the demo's sheet copied in) for $1 frames; prints
# its peak resident set in KiB.
bundle_peak_rss() {
  local bundle=$build/lua_sprites documents timing
  rm -rf "$bundle"
  cp -r bench/lua_sprites "$bundle"
  mkdir -p "$bundle/res/images"
  cp demo/res/images/demo_sheet.* "$bundle/res/images/"
  documents=$(mktemp -d)
  timing=$(mktemp)
  "${pin[@]}" /usr/bin/time -v -o "$timing" "$build/bin/client" --bundle "$bundle" --documents "$documents" \
    --headless --frames "$1" --fixed-dt 0.0166667 >/dev/null 2>&1
  awk -F': ' '/Maximum resident set size/ {print $2}' "$timing"
  rm -rf "$documents" "$timing"
}

summarise_engine() {
  python3 - "$@" <<'PY'
import json, sys
for path in sys.argv[1:]:
    data = json.load(open(path))
    # Bound calls also as multiples of the bare C function call measured in the same run.
    bare = [b['ns_per_call'] for b in data['benchmarks'] if b['name'].startswith('ReferenceBareCCall/')]
    for b in data['benchmarks']:
        if b.get('run_type') != 'iteration':
            continue
        if 'ns_per_call' in b:
            ratio = f"  {b['ns_per_call'] / bare[0]:5.2f}x bare C call" if bare and bare[0] > 0 else ''
            print(f"{b['name'].split('/')[0]:34s} {b['ns_per_call']:9.1f} ns/call  allocs/call {b['allocs_per_call']:.2f}{ratio}")
        elif 'frame_ms_median' not in b:
            skip = {'name', 'run_name', 'run_type', 'repetitions', 'repetition_index', 'threads', 'family_index',
                    'per_family_instance_index', 'iterations', 'time_unit'}
            values = '  '.join(f"{k} {v:.4g}" if isinstance(v, float) else f"{k} {v}"
                               for k, v in b.items() if k not in skip)
            print(f"{b['name']:40s} {values}")
        else:
            label = (' ' + b['label']) if b.get('label') else ''
            allocs = (f"  allocs/frame engine {b['allocs_main_thread_median']:3.0f}"
                      f" driver {b['allocs_driver_main_thread_median']:4.0f} all {b['allocs_process_median']:5.0f}"
                      if 'allocs_driver_main_thread_median' in b else '')
            print(f"{b['name'].split('/iter')[0] + label:40s} frame {b['frame_ms_median']:7.2f} ms  "
                  f"main-thread cpu {b['engine_cpu_ms_median']:6.2f} ms  draws {b['draw_calls_median']:6.0f}{allocs}")
PY
}

if [ "${1:-}" != "--peer" ]; then
  echo "load before: $(load)"
  files=()
  for bench in $benches; do
    # The engine logs to standard output: the JSON goes to its own file.
    "${pin[@]}" "$build/bin/bench_$bench" --benchmark_out="$results/$bench.json" --benchmark_out_format=json \
      "$@" >/dev/null
    echo "load after $bench: $(load)"
    files+=("$results/$bench.json")
  done
  summarise_engine "${files[@]}"
  rss100=$(bundle_peak_rss 100)
  rss1000=$(bundle_peak_rss 1000)
  printf '{"case":"lua_sprites_peak_rss","sprites":5000,"frames_100_kib":%s,"frames_1000_kib":%s}\n' \
    "$rss100" "$rss1000" >"$results/lua_sprites_rss.json"
  echo "Lua bundle, 5,000 batched sprites: peak RSS $rss100 KiB after 100 frames, $rss1000 KiB after 1,000" \
    "(load $(load))"
  exit 0
fi

reps=${2:-3}
peer=${LOVE_BENCH_DIR:-$root/../shared/bench/love}
command -v love >/dev/null || { echo "run-bench.sh: no love (apt-get install -y love xvfb xauth)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "run-bench.sh: no xvfb-run (apt-get install -y xvfb xauth)" >&2; exit 1; }
[ -f "$peer/main.lua" ] || { echo "run-bench.sh: no peer benchmark in $peer" >&2; exit 1; }

runs=$results/peer-runs.jsonl
: >"$runs"
echo "load before: $(load)"
for rep in $(seq 1 "$reps"); do
  for n in 1000 5000 10000; do
    "${pin[@]}" "$build/bin/bench_sprites" --benchmark_format=json \
      --benchmark_filter="BM_Sprites(Batched|Unbatched|RawGL)/$n/" >"$results/engine-$n-$rep.json"
    python3 - "$results/engine-$n-$rep.json" "$n" >>"$runs" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))['benchmarks']:
    case = b['name'].split('/')[0].replace('BM_Sprites', 'engine_').lower()
    print(json.dumps({'case': case, 'n': int(sys.argv[2]), 'frame_ms_median': b['frame_ms_median'],
                      'cpu_ms_median': b['engine_cpu_ms_median']}))
PY
    for variant in A B; do
      line=$(xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 "${pin[@]}" love "$peer" \
        mode=bunny n="$n" variant="$variant" warm=30 frames=300 backend=glx-gl 2>/dev/null | grep '^{' | tail -n 1)
      python3 - "$line" "$n" "$variant" >>"$runs" <<'PY'
import json, sys
run = json.loads(sys.argv[1]) if sys.argv[1] else {}
print(json.dumps({'case': 'love_' + sys.argv[3], 'n': int(sys.argv[2]),
                  'frame_ms_median': run.get('frame_ms_median')}))
PY
    done
    echo "rep $rep, $n sprites done (load $(load))" >&2
  done
done
echo "load after: $(load)"
python3 - "$runs" <<'PY'
import json, statistics, sys, collections
frames, cpu = collections.defaultdict(list), collections.defaultdict(list)
for line in open(sys.argv[1]):
    run = json.loads(line)
    if run['frame_ms_median'] is not None:
        frames[(run['case'], run['n'])].append(run['frame_ms_median'])
    if 'cpu_ms_median' in run:
        cpu[(run['case'], run['n'])].append(run['cpu_ms_median'])
med = lambda values: statistics.median(values) if values else float('nan')
print(f"{'sprites':>8} {'batched':>9} {'unbatched':>9} {'raw GL':>9} {'LÖVE A':>9} {'LÖVE B':>9}"
      f" {'bat/raw':>8} {'unb/raw':>8} {'bat/LÖVE':>9} {'cpu bat/raw':>14}")
for n in (1000, 5000, 10000):
    f = {c: med(frames[(c, n)]) for c in ('engine_batched', 'engine_unbatched', 'engine_rawgl', 'love_A', 'love_B')}
    best = min(f['love_A'], f['love_B'])
    cb, cr = med(cpu[('engine_batched', n)]), med(cpu[('engine_rawgl', n)])
    print(f"{n:>8} {f['engine_batched']:9.2f} {f['engine_unbatched']:9.2f} {f['engine_rawgl']:9.2f}"
          f" {f['love_A']:9.2f} {f['love_B']:9.2f} {f['engine_batched'] / f['engine_rawgl']:8.2f}"
          f" {f['engine_unbatched'] / f['engine_rawgl']:8.2f} {f['engine_batched'] / best:9.2f}"
          f" {cb:6.2f}/{cr:<6.2f}")
PY
