#!/usr/bin/env python3
"""Runs the script-API fuzzer: the real client (a sanitized build) on a fuzz bundle whose
start script is driver.lua, headless on a fixed clock, one process per seed.

Every run lives in a scratch tree of its own: the bundle (the demo's res/ with the layout and
controls demos' files and a few written fixtures), Documents, HOME, the XDG folders and TMPDIR,
and the working folder. A run that ends with a sanitizer report, a signal, a non-zero exit or
a hang is a finding, and so is a line of the driver's saying that a promise of the host was
broken ("X ..."): its log is kept, and its last call line names the call that failed.

  script_fuzz.py --client BIN [--seed N] [--seconds S | --runs R] [--frames F] [--calls C]
  script_fuzz.py --client BIN --replay LOG      calls the logged calls again, frame by frame

Exit status: 0 when no run found anything, 1 when one did, 2 for a wrong command line.
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
# The bundles whose res/ folders make the fuzz bundle's, later ones adding to earlier ones.
BUNDLES = ["demo", "demo-layout", "demo-controls"]
FIXED_DT = "0.0333"
INFO_PLIST = ('<?xml version="1.0" encoding="UTF-8"?>\n'
              '<plist version="1.0"><dict><key>CFBundleVersion</key><string>1.0</string></dict></plist>\n')
# The window in pixels, as the client makes it by default, and how often a tap comes.
WINDOW = (640, 960)
FRAMES_PER_TAP = (5, 20)
# Seconds a run may take beyond a tenth of a second a frame before it counts as a hang.
HANG_MARGIN_SECONDS = 120
# A client log line run into the end of a logged call: "... t2Lantern: net state:2".
CLIENT_LOG_TAIL = re.compile(r"[Ll]antern: .*$")
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "ERROR: UndefinedBehaviorSanitizer", "AddressSanitizer:DEADLYSIGNAL")

# Small files the engine's readers take, written here so the calls that read them get past
# "file not found": a tile map, a particle system, a data table, a property list, text.
FIXTURES = {
    "res/fuzz/map.tmx": (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<map version="1.0" orientation="orthogonal" width="4" height="3" tilewidth="32" tileheight="32">\n'
        ' <tileset firstgid="1" name="t" tilewidth="32" tileheight="32">\n'
        '  <image source="../images/panel.png" width="64" height="64"/>\n'
        ' </tileset>\n'
        ' <layer name="ground" width="4" height="3">\n'
        '  <data encoding="csv">1,2,3,4,1,2,3,4,1,2,3,4</data>\n'
        ' </layer>\n'
        ' <objectgroup name="things"><object name="a" x="1" y="2" width="3" height="4"/></objectgroup>\n'
        '</map>\n'),
    "res/fuzz/particle.plist": (
        '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>\n'
        '<key>maxParticles</key><real>20</real><key>duration</key><real>-1</real>\n'
        '<key>emitterType</key><real>0</real><key>particleLifespan</key><real>1</real>\n'
        '<key>startParticleSize</key><real>8</real><key>textureFileName</key>'
        '<string>../images/panel.png</string>\n</dict></plist>\n'),
    "res/fuzz/table.csv": "id,name,value\nint,string,float\n1,one,1.5\n2,two,2.5\n",
    "res/fuzz/dict.plist": (
        '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
        '<key>a</key><string>b</string><key>n</key><integer>3</integer></dict></plist>\n'),
    "res/fuzz/text.txt": "text for the readers\n",
}


def lua_string(text):
    return '"' + "".join(c if c.isalnum() or c in " ./_-=:+" else "\\%d" % ord(c) for c in text) + '"'


def make_bundle(bundle, config):
    os.makedirs(bundle)
    for name in BUNDLES:
        res = os.path.join(SOURCE, name, "res")
        if os.path.isdir(res):
            shutil.copytree(res, os.path.join(bundle, "res"), dirs_exist_ok=True)
    for relative, text in FIXTURES.items():
        path = os.path.join(bundle, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)
    with open(os.path.join(bundle, "Info.plist"), "w") as out:
        out.write(INFO_PLIST)
    scripts = os.path.join(bundle, "res", "scripts")
    os.makedirs(scripts, exist_ok=True)
    shutil.copyfile(os.path.join(HERE, "driver.lua"), os.path.join(scripts, "start.lua"))
    files = []
    for root, _, names in os.walk(os.path.join(bundle, "res")):
        for name in sorted(names):
            files.append(os.path.relpath(os.path.join(root, name), bundle))
    files.sort()
    with open(os.path.join(scripts, "fuzz_config.lua"), "w") as out:
        out.write("return {\n")
        out.write("  seed = %d,\n" % config["seed"])
        out.write("  frames = %d,\n" % config["frames"])
        out.write("  callsPerFrame = %d,\n" % config["calls"])
        out.write("  structuralPercent = %d,\n" % config["structural"])
        out.write("  internals = %s,\n" % ("true" if config["internals"] else "false"))
        out.write("  mode = %s,\n" % lua_string(config["mode"]))
        out.write("  files = {%s},\n" % ", ".join(lua_string(f) for f in files))
        out.write("  replay = {\n")
        for line in config["replay"]:
            out.write("    %s,\n" % lua_string(line))
        out.write("  },\n}\n")


def write_taps(path, seed, frames):
    """Seeded taps over the run, so touch handlers, menus, buttons and edit boxes are reached."""
    rng = random.Random(seed)
    frame = 0
    with open(path, "w") as out:
        while True:
            wait = rng.randint(*FRAMES_PER_TAP)
            frame += wait + 1
            if frame >= frames:
                break
            out.write("wait %d\ntap-at %d %d\n" % (wait, rng.randrange(WINDOW[0]), rng.randrange(WINDOW[1])))


def scratch_environment(scratch):
    """The client's environment: every folder it may write to lies in the scratch tree."""
    env = dict(os.environ)
    for name, folder in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                         ("XDG_CACHE_HOME", "cache"), ("TMPDIR", "tmp")):
        path = os.path.join(scratch, folder)
        os.makedirs(path, exist_ok=True)
        env[name] = path
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env["ALSOFT_DRIVERS"] = "null"
    # Objects a script retains and never releases are the script's to leak: leaks are not
    # what this looks for. The rest stops at the first report.
    env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1:intercept_tls_get_addr=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    return env


class Run:
    def __init__(self, seed, log_path, returncode, hung, seconds):
        self.seed = seed
        self.log_path = log_path
        self.returncode = returncode
        self.hung = hung
        self.seconds = seconds
        self.calls = 0
        self.accepted = 0
        self.listed = ""
        self.called = set()
        self.reached = set()
        self.sanitizer = ""
        self.broken = ""
        self.last_call = ""
        self.last_frame = 0
        self.read_log()

    def read_log(self):
        with open(self.log_path, errors="replace") as log:
            for line in log:
                line = line.rstrip("\n")
                if line.startswith("C "):
                    self.last_call = line
                    self.called.add(line.split(" ")[3])
                elif line.startswith("F "):
                    # The client's own lines share the stream and may run on after a mark.
                    frame = re.match(r"F (\d+)", line)
                    self.last_frame = int(frame.group(1)) if frame else self.last_frame
                elif line.startswith("R "):
                    self.reached.add(line[2:])
                elif line.startswith("S "):
                    fields = re.match(r"S \S+ (\d+) (\d+)", line)
                    if fields:
                        self.calls, self.accepted = int(fields.group(1)), int(fields.group(2))
                elif line.startswith("L "):
                    self.listed = line[2:]
                elif line.startswith("X ") and not self.broken:
                    self.broken = line[2:]
                elif not self.sanitizer and any(mark in line for mark in SANITIZER_MARKS):
                    self.sanitizer = line.strip()

    def found(self):
        return self.hung or self.returncode != 0 or bool(self.sanitizer) or bool(self.broken)

    def describe(self):
        if self.hung:
            what = "hang"
        elif self.sanitizer:
            what = self.sanitizer
        elif self.broken:
            what = self.broken
        elif self.returncode < 0:
            what = "signal %s" % signal.Signals(-self.returncode).name
        else:
            what = "exit %d" % self.returncode
        return "seed %d: %s\n  last call: %s (in frame %d)\n  log: %s" % (self.seed, what, self.last_call,
                                                                      self.last_frame, self.log_path)


def run_client(client, scratch, seed, frames, config, keep_dir):
    work = os.path.join(scratch, "run-%d" % seed)
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    bundle = os.path.join(work, "bundle")
    make_bundle(bundle, dict(config, seed=seed, frames=frames))
    documents = os.path.join(work, "Documents")
    os.makedirs(documents)
    env = scratch_environment(work)
    log_path = os.path.join(keep_dir, "seed-%d.log" % seed)
    taps = os.path.join(work, "taps.txt")
    write_taps(taps, seed, frames)
    command = [client, "--bundle", bundle, "--documents", documents, "--headless", "--frames", str(frames),
               "--fixed-dt", FIXED_DT, "--ui-script", taps]
    started = time.monotonic()
    hung = False
    with open(log_path, "w") as log:
        process = subprocess.Popen(command, cwd=work, env=env, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        try:
            returncode = process.wait(timeout=frames * 0.1 + HANG_MARGIN_SECONDS)
        except subprocess.TimeoutExpired:
            hung = True
            # The run's own process group, started above: nothing else is touched.
            os.killpg(process.pid, signal.SIGKILL)
            returncode = process.wait()
    run = Run(seed, log_path, returncode, hung, time.monotonic() - started)
    shutil.rmtree(work, ignore_errors=True)
    return run


def read_replay(path):
    """The calls of a log, and the seed its run had (its taps come from the seed). A client
    log line that an older driver let in before a call line's end is cut off: no argument
    token holds a colon and a space."""
    lines, seed = [], None
    with open(path, errors="replace") as log:
        for line in log:
            if line.startswith("C ") or line.startswith("= "):
                lines.append(CLIENT_LOG_TAIL.sub("", line.rstrip("\n")))
            elif line.startswith("L ") and " seed " in line:
                seed = int(line.split(" seed ")[1])
    return lines, seed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--client", required=True, help="the client executable (a sanitized build)")
    parser.add_argument("--seed", type=int, default=1, help="the first seed; later runs take the next ones")
    parser.add_argument("--seconds", type=float, default=0, help="keep starting runs until this much time passed")
    parser.add_argument("--runs", type=int, default=1, help="runs to make when --seconds is not given")
    parser.add_argument("--frames", type=int, default=600, help="frames of each run")
    parser.add_argument("--calls", type=int, default=40, help="calls of each frame")
    parser.add_argument("--structural", type=int, default=35, help="percent of calls that are structural")
    parser.add_argument("--internals", action="store_true",
                        help="also call tolua's own functions and the class tables' event entries")
    parser.add_argument("--replay", help="a log of an earlier run to call again")
    parser.add_argument("--keep", help="folder for the logs (default: a folder in the scratch tree, kept "
                                       "when something was found)")
    args = parser.parse_args()
    if not os.access(args.client, os.X_OK):
        parser.error("no client executable at %s" % args.client)

    scratch = tempfile.mkdtemp(prefix="lantern-script-fuzz-")
    keep_dir = args.keep or os.path.join(scratch, "logs")
    os.makedirs(keep_dir, exist_ok=True)
    config = {"calls": args.calls, "structural": args.structural, "internals": args.internals,
              "mode": "fuzz", "replay": []}
    frames = args.frames
    if args.replay:
        config["mode"] = "replay"
        config["replay"], logged_seed = read_replay(args.replay)
        if logged_seed is not None:
            args.seed = logged_seed
        last = max([int(line.split(" ")[2]) for line in config["replay"] if line.startswith("C ")] or [0])
        frames = last + 2

    started = time.monotonic()
    runs = []
    seed = args.seed
    while True:
        run = run_client(os.path.abspath(args.client), scratch, seed, frames, config, keep_dir)
        runs.append(run)
        print("seed %d: %d calls (%d accepted), %d functions called, %d accepted a call, %.0f s%s" %
              (seed, run.calls, run.accepted, len(run.called), len(run.reached), run.seconds,
               "  FOUND" if run.found() else ""), flush=True)
        if run.found():
            print(run.describe(), flush=True)
        elif not args.keep:
            os.remove(run.log_path)
        seed += 1
        if args.replay:
            break
        if args.seconds:
            if time.monotonic() - started >= args.seconds:
                break
        elif len(runs) >= args.runs:
            break

    found = [run for run in runs if run.found()]
    called, reached = set(), set()
    for run in runs:
        called |= run.called
        reached |= run.reached
    print("%d runs, %d calls, %d accepted; listed: %s; called %d functions of %d classes; "
          "%d functions of %d classes accepted a call; %d findings" %
          (len(runs), sum(r.calls for r in runs), sum(r.accepted for r in runs), runs[0].listed,
           len(called), len({key.split(".")[0] for key in called}),
           len(reached), len({key.split(".")[0] for key in reached}), len(found)))
    # The runs' own folders are gone already; what is left is the logs folder, when it lies here.
    if args.keep or not found:
        shutil.rmtree(scratch, ignore_errors=True)
    if found or args.keep:
        print("logs: %s" % keep_dir)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
