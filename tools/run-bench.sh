#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release without sanitizers
# (build-bench/) and runs them, each pinned to the CPUs in BENCH_CPUS (default: all):
#
#   bash tools/run-bench.sh [ARGS]        the sprite, particle, network, node-tree, grid, label, Lua
#                                         call and .sam character (12 interpolated objects each at
#                                         100, 500 and 1,000 characters, beside as many plain
#                                         sprites) benchmarks, the resource update unpacking
#                                         a 20,000-file patch beside unzip of the same archive
#                                         while the road's frames run (needs unzip), what
#                                         small hostile files cost their readers beside honest
#                                         ones (hostile_files), what each kind of work a layout
#                                         read is charged for costs beside its charge
#                                         (layout_costs), the music's main-thread
#                                         costs beside one buffer's decode (music), and the
#                                         action manager's frame step: 2,000 steady nodes,
#                                         2,000 replacing their actions in their own pass, and
#                                         repeats of huge counts (actions), the scripts'
#                                         finalizers under a steady load of 1,000 to 5,000
#                                         objects a frame, each making three finalized
#                                         temporaries, beside plain LuaJIT (lua_finalizers)
#                                         (BENCH="net node_tree" runs only those; ARGS
#                                         go to each, for example --benchmark_filter=Batched),
#                                         and the peak memory of the client
#                                         running the 5,000-sprite Lua bundle for 100 and for
#                                         1,000 frames. JSON results go to build-bench/results/,
#                                         a summary with the machine's load to standard output.
#                                         Ratios a few percent apart need repetitions taken
#                                         in turn (the summary pools their medians):
#                                         --benchmark_repetitions=5
#                                         --benchmark_enable_random_interleaving=true
#   bash tools/run-bench.sh --peer [REPS] the engine's sprite benchmark and the peer's (LÖVE,
#                                         from LOVE_BENCH_DIR, default ../shared/bench/love
#                                         beside the repository, under Xvfb) at 1,000, 5,000
#                                         and 10,000 sprites (PEER_SPRITES="5000" only that,
#                                         "" none), and the Lua scene: the client on the Lua
#                                         bundle moving 5,000 batched sprites, alone, as
#                                         instances of a Lua class (a peer each, each moving
#                                         itself) and with 200 sprites and 2,000 points made
#                                         and dropped a frame, beside LÖVE doing the same in Lua
#                                         (bench/love_sprites), all interleaved REPS times
#                                         (default 3), then the medians and their ratios. Needs
#                                         the Debian packages love, xvfb and xauth.
#   bash tools/run-bench.sh --call-instructions
#                                         instructions per bound Lua call (counted by callgrind,
#                                         which the load does not change), beside a bare C call:
#                                         each loop's count less a plain Lua call's, which the
#                                         JIT inlines; the calls, a Lua class's method and
#                                         fields on objects with peers beside the same on
#                                         objects without and on plain tables. Needs valgrind;
#                                         takes a few minutes.
#   bash tools/run-bench.sh --peer-memory [SECONDS] [REPS]
#                                         the resident set, read every second for SECONDS
#                                         (default 60), of the client moving 5,000 batched
#                                         sprites from the Lua bundle and of LÖVE moving as
#                                         many (one draw each, A, and one SpriteBatch, B),
#                                         interleaved REPS times (default 3), then medians.
#   bash tools/run-bench.sh --peer-startup [RUNS]
#                                         launch to exit after the first frame, the client on
#                                         the Lua bundle without sprites beside LÖVE's
#                                         start-up case, interleaved RUNS times (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build=build-bench
results=$build/results
benches=${BENCH:-sprites particles net node_tree grids labels lua_calls lua_finalizers superanim update hostile_files layout_costs music actions}
# Run again under Xvfb (the peer modes), the script finds everything built.
if [ -z "${LANTERN_BENCH_IN_XVFB:-}" ]; then
  bash tools/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLANTERN_BUILD_BENCH=ON -DLANTERN_BUILD_TESTS=OFF -DLANTERN_SANITIZE=OFF >&2
  targets=(client)
  for bench in $benches; do
    targets+=("bench_$bench")
  done
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >&2
  mkdir -p "$results"
fi

pin=()
[ -n "${BENCH_CPUS:-}" ] && pin=(taskset -c "$BENCH_CPUS")

load() { cut -d' ' -f1-3 /proc/loadavg; }

# The Lua sprite bundle, which carries its own sheet.
bundle=bench/lua_sprites

# The client on the Lua sprite bundle for $1 frames; prints its peak resident set in KiB.
bundle_peak_rss() {
  local documents timing
  documents=$(mktemp -d)
  timing=$(mktemp)
  "${pin[@]}" /usr/bin/time -v -o "$timing" "$build/bin/client" --bundle "$bundle" --documents "$documents" \
    --headless --frames "$1" --fixed-dt 0.0166667 >/dev/null 2>&1
  awk -F': ' '/Maximum resident set size/ {print $2}' "$timing"
  rm -rf "$documents" "$timing"
}

summarise_engine() {
  python3 - "$@" <<'PY'
import json, statistics, sys
for path in sys.argv[1:]:
    data = json.load(open(path))
    # Frames, repetitions pooled (median of medians), and each case against the raw-GL
    # reference drawing as many in the same run.
    frames = {}
    for b in data['benchmarks']:
        if b.get('run_type') == 'iteration' and 'frame_ms_median' in b:
            frames.setdefault(b['name'].split('/iter')[0], []).append(b)
    def raw(name):
        family, _, count = name.partition('/')
        runs = [r for n, r in frames.items() if n.split('/')[0].endswith('RawGL') and n.partition('/')[2] == count
                and n.split('/')[0][:-5] in family]
        return runs[0] if runs else None
    pooled = lambda runs, key: statistics.median(r[key] for r in runs)
    printed = set()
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
            name = b['name'].split('/iter')[0]
            if name in printed:
                continue
            printed.add(name)
            runs = frames[name]
            label = (' ' + b['label']) if b.get('label') else ''
            allocs = (f"  allocs/frame engine {b['allocs_main_thread_median']:3.0f}"
                      f" driver {b['allocs_driver_main_thread_median']:4.0f} all {b['allocs_process_median']:5.0f}"
                      if 'allocs_driver_main_thread_median' in b else '')
            frame, cpu = pooled(runs, 'frame_ms_median'), pooled(runs, 'engine_cpu_ms_median')
            reference = raw(name) if not name.split('/')[0].endswith('RawGL') else None
            ratio = (f"  x raw GL: frame {frame / pooled(reference, 'frame_ms_median'):4.2f}"
                     f" cpu {cpu / pooled(reference, 'engine_cpu_ms_median'):4.2f}" if reference else '')
            print(f"{name + label:40s} frame {frame:7.2f} ms  main-thread cpu {cpu:6.2f} ms"
                  f"  draws {b['draw_calls_median']:6.0f}{ratio}{allocs}")
PY
}

if [ "${1:-}" = "--call-instructions" ]; then
  command -v valgrind >/dev/null || { echo "run-bench.sh: no valgrind (apt-get install -y valgrind)" >&2; exit 1; }
  # Callgrind counts the instructions between the ends of two Lua loops (each lua_pcall): the
  # set-up, then for each case five runs of an empty loop and of the loop of calls. The cases
  # in the order the benchmark registers them.
  cases=(LuaGetTag LuaGetTagOnBase LuaSetPositionXY LuaSetPositionPoint LuaGetPosition LuaCcp LuaCcc3 LuaCcc4
    LuaCcc4f LuaCCSizeMake LuaCCRectMake LuaVertex3 LuaPointCallEntry LuaGetContentSize LuaRectSizeView LuaGetTagWithPeer
    LuaGetTagOnBaseWithPeer LuaSetPositionXYWithPeer LuaPeerClassMethod LuaPeerClassMethodOnOne LuaPeerFieldRead
    LuaPeerFieldWrite ReferenceLuaMethodOnTables ReferenceTableFieldRead ReferenceTableFieldWrite
    ReferencePlainLuaCall ReferenceLuaMethod ReferenceBareCCall)
  dumps=$(mktemp -d)
  filter=$(IFS='|'; echo "^(${cases[*]})/")
  valgrind --tool=callgrind --dump-after=lua_pcall --callgrind-out-file="$dumps/out" \
    "$build/bin/bench_lua_calls" --benchmark_filter="$filter" >/dev/null 2>&1
  python3 - "$dumps" "${cases[@]}" <<'PY'
import glob, statistics, sys
files = sorted(glob.glob(sys.argv[1] + '/out.*'), key=lambda f: int(f.rsplit('.', 1)[1]))
counts = [next(int(l.split()[1]) for l in open(f) if l.startswith(('summary:', 'totals:'))) for f in files]
order = sys.argv[2:]
per = {}
# The cases' loops are the last dumps: the set-up before them makes a number of its own.
# 200,000 calls a loop.
first = len(counts) - 10 * len(order)
for i, name in enumerate(order):
    loops = counts[first + 10 * i:first + 10 * (i + 1)]
    per[name] = statistics.median(loops[1::2]) / 200000
plain = per['ReferencePlainLuaCall']
bare = per['ReferenceBareCCall'] - plain
for name in [n for n in order if n != 'ReferencePlainLuaCall']:
    print(f"{name:28s} {per[name] - plain:6.0f} instructions/call  {(per[name] - plain) / bare:5.2f}x bare C call")
# An object with a peer beside one without, and a peer's class and fields beside plain tables'.
pairs = [('LuaGetTagWithPeer', 'LuaGetTag'), ('LuaGetTagOnBaseWithPeer', 'LuaGetTagOnBase'),
         ('LuaSetPositionXYWithPeer', 'LuaSetPositionXY'), ('LuaPeerClassMethod', 'ReferenceLuaMethodOnTables'),
         ('LuaPeerClassMethodOnOne', 'ReferenceLuaMethod'),
         ('LuaPeerFieldRead', 'ReferenceTableFieldRead'), ('LuaPeerFieldWrite', 'ReferenceTableFieldWrite')]
for case, reference in pairs:
    own = per[reference] - plain
    ratio = f"{(per[case] - plain) / own:5.2f}" if own > 0 else '  n/a'
    print(f"{case} / {reference}: {ratio}  (with the loop's own: {per[case] / per[reference]:5.2f})")
PY
  rm -rf "$dumps"
  exit 0
fi

if [ "${1:-}" != "--peer" ] && [ "${1:-}" != "--peer-memory" ] && [ "${1:-}" != "--peer-startup" ]; then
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

peer=${LOVE_BENCH_DIR:-$root/../shared/bench/love}
command -v love >/dev/null || { echo "run-bench.sh: no love (apt-get install -y love xvfb xauth)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "run-bench.sh: no xvfb-run (apt-get install -y xvfb xauth)" >&2; exit 1; }
[ -f "$peer/main.lua" ] || { echo "run-bench.sh: no peer benchmark in $peer" >&2; exit 1; }

# The memory and start-up modes run whole inside one Xvfb server, which LÖVE draws to and
# whose start is then counted in no run.
if [ "$1" != "--peer" ] && [ -z "${LANTERN_BENCH_IN_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env LANTERN_BENCH_IN_XVFB=1 LOVE_BENCH_DIR="$peer" \
    bash "$root/tools/run-bench.sh" "$@"
fi

love_run() {
  env LIBGL_ALWAYS_SOFTWARE=1 "${pin[@]}" "$@"
}

if [ "$1" = "--peer-memory" ]; then
  seconds=${2:-60}
  reps=${3:-3}
  runs=$results/peer-memory.jsonl
  : >"$runs"
  echo "load before: $(load)"
  for rep in $(seq 1 "$reps"); do
    documents=$(mktemp -d)
    line=$("${pin[@]}" bash tools/sample-rss.sh "$seconds" "$build/bin/client" --bundle "$bundle" \
      --documents "$documents" --headless --frames 4294967295 --fixed-dt 0.0166667)
    rm -rf "$documents"
    echo "{\"case\":\"engine\",${line#\{}" >>"$runs"
    for variant in A B; do
      line=$(love_run bash tools/sample-rss.sh "$seconds" love "$peer" mode=bunny n=5000 variant="$variant" \
        warm=30 frames=1000000000 backend=glx-gl)
      echo "{\"case\":\"love_$variant\",${line#\{}" >>"$runs"
    done
    echo "rep $rep done (load $(load))" >&2
  done
  echo "load after: $(load)"
  python3 - "$runs" <<'PY'
import json, statistics, sys, collections
runs = collections.defaultdict(list)
for line in open(sys.argv[1]):
    run = json.loads(line)
    runs[run['case']].append(run)
mib = lambda kib: kib / 1024
# The kernel updates the peak lazily: a reading may pass it.
peak = lambda r: max([r['peak_kib']] + r['rss_kib'])
print(f"{'5,000 sprites':14} {'peak MiB':>9} {'at 5 s':>8} {'at 30 s':>8} {'at end':>8} {'end - 5 s':>10} {'CPU s':>6}  (medians)")
for case in ('engine', 'love_A', 'love_B'):
    rs = [r for r in runs[case] if len(r['rss_kib']) >= 30]
    if not rs:
        print(f"{case:14} no run lasted 30 s")
        continue
    med = lambda f: statistics.median(f(r) for r in rs)
    print(f"{case:14} {med(lambda r: mib(peak(r))):9.1f} {med(lambda r: mib(r['rss_kib'][4])):8.1f}"
          f" {med(lambda r: mib(r['rss_kib'][29])):8.1f} {med(lambda r: mib(r['rss_kib'][-1])):8.1f}"
          f" {med(lambda r: mib(r['rss_kib'][-1] - r['rss_kib'][4])):10.1f} {med(lambda r: r['cpu_s']):6.1f}")
PY
  exit 0
fi

if [ "$1" = "--peer-startup" ]; then
  reps=${2:-7}
  runs=$results/peer-startup.jsonl
  : >"$runs"
  now_ns() { date +%s%N; }
  echo "load before: $(load)"
  for rep in $(seq 1 "$reps"); do
    documents=$(mktemp -d)
    t0=$(now_ns)
    LANTERN_BENCH_SPRITES=0 "${pin[@]}" "$build/bin/client" --bundle "$bundle" --documents "$documents" \
      --headless --frames 1 --fixed-dt 0.0166667 >/dev/null 2>&1
    t1=$(now_ns)
    rm -rf "$documents"
    printf '{"case":"engine","exit_ms":%s}\n' "$(( (t1 - t0) / 1000 ))e-3" >>"$runs"
    t0=$(now_ns)
    line=$(LOVE_BENCH_T0_NS=$t0 love_run love "$peer" mode=startup backend=glx-gl 2>/dev/null | grep '^{' | tail -n 1)
    t1=$(now_ns)
    python3 - "$line" "$(( (t1 - t0) / 1000 ))e-3" >>"$runs" <<'PY'
import json, sys
run = json.loads(sys.argv[1]) if sys.argv[1] else {}
print(json.dumps({'case': 'love', 'exit_ms': float(sys.argv[2]),
                  'first_present_ms': run.get('first_present_ms_since_launch')}))
PY
  done
  echo "load after: $(load)"
  python3 - "$runs" <<'PY'
import json, statistics, sys
runs = [json.loads(line) for line in open(sys.argv[1])]
med = lambda case, key: statistics.median(r[key] for r in runs if r['case'] == case and r.get(key) is not None)
engine, love, present = med('engine', 'exit_ms'), med('love', 'exit_ms'), med('love', 'first_present_ms')
print(f"launch to exit after the first frame (medians): client {engine:.1f} ms, LÖVE {love:.1f} ms"
      f" ({engine / love:.2f}x); LÖVE's own launch to first present {present:.1f} ms")
PY
  exit 0
fi

reps=${2:-3}
sizes=${PEER_SPRITES-1000 5000 10000}

runs=$results/peer-runs.jsonl
: >"$runs"

# LÖVE's side of the Lua scene: its own bench beside the bundle's image.
love_scene=$build/love_sprites
rm -rf "$love_scene"
mkdir -p "$love_scene"
cp bench/love_sprites/*.lua "$bundle/res/scripts/frame_timer.lua" "$bundle/res/images/bench_sheet.png" "$love_scene/"
scene_runs=$results/peer-lua-runs.jsonl
: >"$scene_runs"
scene_warm=30
scene_frames=300

# The client on the bundle's Lua scene; $1 churn, $2 class-helper sprites (0 or 1). Prints a
# JSON line.
lua_scene_client() {
  local documents
  documents=$(mktemp -d)
  LANTERN_BENCH_CHURN=$1 LANTERN_BENCH_CLASS=$2 LANTERN_BENCH_WARM=$scene_warm LANTERN_BENCH_FRAMES=$scene_frames \
    "${pin[@]}" "$build/bin/client" --bundle "$bundle" --documents "$documents" --headless \
    --frames $((scene_warm + scene_frames + 5)) --fixed-dt 0.0166667 2>/dev/null | grep '^{' | tail -n 1 \
    >>"$scene_runs" || true
  rm -rf "$documents"
}

# One repetition of the Lua scene at 5,000 sprites, moving only and with churn: the client on
# the bundle (moving only, also with its sprites made by a class helper, a peer each, each
# moving itself), then LÖVE one draw each (A) and one SpriteBatch (B). Each prints a JSON line.
lua_scene_rep() {
  local churn variant
  for churn in 0 1; do
    lua_scene_client "$churn" 0
    if [ "$churn" = 0 ]; then
      lua_scene_client 0 1
    fi
    for variant in A B; do
      xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 "${pin[@]}" love "$love_scene" \
        n=5000 variant="$variant" churn="$churn" warm=$scene_warm frames=$scene_frames 2>/dev/null \
        | grep '^{' | tail -n 1 >>"$scene_runs" || true
    done
  done
}

echo "load before: $(load)"
for rep in $(seq 1 "$reps"); do
  for n in $sizes; do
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
  lua_scene_rep
  echo "rep $rep, Lua scene done (load $(load))" >&2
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
if not frames:
    sys.exit(0)
med = lambda values: statistics.median(values) if values else float('nan')
print(f"{'sprites':>8} {'batched':>9} {'unbatched':>9} {'raw GL':>9} {'LÖVE A':>9} {'LÖVE B':>9}"
      f" {'bat/raw':>8} {'unb/raw':>8} {'bat/LÖVE':>9} {'cpu bat/raw':>14}")
for n in sorted({n for _, n in frames}):
    f = {c: med(frames[(c, n)]) for c in ('engine_batched', 'engine_unbatched', 'engine_rawgl', 'love_A', 'love_B')}
    best = min(f['love_A'], f['love_B'])
    cb, cr = med(cpu[('engine_batched', n)]), med(cpu[('engine_rawgl', n)])
    print(f"{n:>8} {f['engine_batched']:9.2f} {f['engine_unbatched']:9.2f} {f['engine_rawgl']:9.2f}"
          f" {f['love_A']:9.2f} {f['love_B']:9.2f} {f['engine_batched'] / f['engine_rawgl']:8.2f}"
          f" {f['engine_unbatched'] / f['engine_rawgl']:8.2f} {f['engine_batched'] / best:9.2f}"
          f" {cb:6.2f}/{cr:<6.2f}")
PY
python3 - "$scene_runs" "$runs" <<'PY'
import json, statistics, sys, collections
runs = collections.defaultdict(list)
for line in open(sys.argv[1]):
    if line.strip():
        run = json.loads(line)
        runs[(run['case'], run['churn'])].append(run)
med = lambda case, churn, key: statistics.median(r[key] for r in runs[(case, churn)]) if runs[(case, churn)] else float('nan')
# The raw-GL reference of the sprite benchmark drawing as many quads, when it ran (PEER_SPRITES
# holds 5000): fill decides the frame on this renderer, so it is the frame's limit.
raw = [json.loads(line) for line in open(sys.argv[2]) if line.strip()]
raw = [r for r in raw if r['case'] == 'engine_rawgl' and r['n'] == 5000]
raw_frame = statistics.median(r['frame_ms_median'] for r in raw) if raw else float('nan')
raw_cpu = statistics.median(r['cpu_ms_median'] for r in raw) if raw else float('nan')
print("Lua scene, 5,000 batched sprites moved by a scheduled function (ms per frame, main-thread CPU ms;"
      f" medians of the repetitions; raw GL at 5,000: frame {raw_frame:.2f}, CPU {raw_cpu:.2f}):")
print(f"{'':26} {'client':>15} {'LÖVE A':>15} {'LÖVE B':>15} {'frame/LÖVE best':>16} {'cpu/LÖVE least':>15}"
      f" {'frame/raw':>10} {'cpu/raw':>8}")
rows = ((0, 'engine', 'moving'), (0, 'engine_class', 'moving, class instances'), (1, 'engine', 'moving and churn'))
for churn, client, name in rows:
    f = {c: med(c, churn, 'frame_ms_median') for c in (client, 'love_A', 'love_B')}
    c = {c: med(c, churn, 'cpu_ms_median') for c in (client, 'love_A', 'love_B')}
    print(f"{name:26} {f[client]:7.2f} {c[client]:7.2f} {f['love_A']:7.2f} {c['love_A']:7.2f}"
          f" {f['love_B']:7.2f} {c['love_B']:7.2f} {f[client] / min(f['love_A'], f['love_B']):16.2f}"
          f" {c[client] / min(c['love_A'], c['love_B']):15.2f} {f[client] / raw_frame:10.2f}"
          f" {c[client] / raw_cpu:8.2f}")
# The class instances beside the plain sprites, each repetition's pair taken in turn.
pairs = [(p, k) for p, k in zip(runs[('engine', 0)], runs[('engine_class', 0)])]
if pairs:
    frame = statistics.median(k['frame_ms_median'] / p['frame_ms_median'] for p, k in pairs)
    cpu = statistics.median(k['cpu_ms_median'] / p['cpu_ms_median'] for p, k in pairs)
    print(f"class instances / plain sprites (median of {len(pairs)} pairs): frame {frame:.3f}, main-thread CPU {cpu:.3f}")
PY
