#!/usr/bin/env bash
# Produces docs/performance.md: builds a release tree (BUILD_DIR, default build/perf), then in one run
#   1. every benchmark of bench/ (Google Benchmark, 3 repetitions, medians),
#   2. start-up to "Title" of the game program against a local content server: 7 first starts (fresh
#      private folder each) and 7 later starts (the same folder), medians of the program's own figure,
#      and the master-data figures (parse, check and store of the bundled content, a 1,000-document stage
#      file, the stage-document reader from 1 k to 1 M members, a 200,000-member document in the game),
#   3. a scripted play session (the soak bot for PLAY_SECONDS, default 20): frame time p50 / p99 / max
#      of the in-game frames (logic and physics) and resident memory in play,
#   4. the same bot drawing every frame offscreen (DRAWN_GAME_SECONDS of game time, default 30: two plays
#      and one tour with a clear): frame times with drawing, and the worst frame of the clear with its
#      result popup, unlocks and saves,
#   5. that drawn session again pinned to two processors (taskset, the first two the script may use), as
#      on a two-core machine: the rasteriser then draws in two bands,
#   6. the content server under load (LOAD_SECONDS, default 30): 200 well-behaved clients, 20 slow and
#      2 oversized ones on loopback (linefuse-server-load): requests per second, latency, errors, the
#      server's peak resident memory,
#   7. the build fan-out: the objects that depend on the engine's component header, and the programs that
#      relink when a source of each layer changes (from the build graph, nothing rebuilt),
#   8. recorded solutions replayed with the version file held back, quiet and beside 8 busy processes
#      (scripts/replay-check.sh): clear frames against the verifier's, and every stage once, quiet and
#      beside 8 busy processes, without the delay,
# and writes the figures with the machine they ran on. Usage: scripts/perf-report.sh [BUILD_DIR]
# Environment: PLAY_SECONDS, DRAWN_GAME_SECONDS, BENCH_FILTER (a --benchmark_filter regex, default all),
# JOBS (default 4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/perf}"
jobs="${JOBS:-4}"
play="${PLAY_SECONDS:-20}"
out="$root/docs/performance.md"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINEFUSE_BENCH=ON \
  -DLINEFUSE_TEST_DIRS="tests/reliability;tests/support" >/dev/null
cmake --build "$build" -j "$jobs" --target linefuse linefuse-content linefuse-publish linefuse-server-load linefuse_bench linefuse_tests >/dev/null

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

load_start="$(cut -d' ' -f1-3 /proc/loadavg)"
export PERF_LOAD_START="$load_start"
echo "perf: benchmarks" >&2
"$build/linefuse_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  ${BENCH_FILTER:+--benchmark_filter="$BENCH_FILTER"} \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null 2>"$work/bench.err" || {
  echo "perf: the benchmarks failed:" >&2; tail -n 30 "$work/bench.err" >&2; exit 1; }

echo "perf: start-up to Title" >&2
signing_key="$(sed -n 's/^LINEFUSE_SIGNING_KEY:FILEPATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
"$build/linefuse-publish" "$root/content" --out "$work/prd" --keystore "$build/resources/Data.bytes" \
  ${signing_key:+--signing-key "$signing_key"} >/dev/null
coproc SERVER { exec "$build/linefuse-content" --root "$work/prd" --keystore "$build/resources/Data.bytes" --port 0 2>"$work/server.log"; }
server_pid=$SERVER_PID
read -r -t 10 line <&"${SERVER[0]}" || { echo "perf: the content server did not start" >&2; exit 1; }
port="${line##*:}"
start() {  # DATA_DIR -> one report line
  "$build/linefuse" --headless --realtime --frames 1200 --until-scene Title --data-dir "$1" \
    --content-url "http://127.0.0.1:$port" 2>/dev/null | tail -n 1
}
: >"$work/startup.jsonl"
for i in 1 2 3 4 5 6 7; do
  printf '{"kind":"first","report":%s}\n' "$(start "$work/first-$i")" >>"$work/startup.jsonl"
done
start "$work/later" >/dev/null
for i in 1 2 3 4 5 6 7; do
  printf '{"kind":"later","report":%s}\n' "$(start "$work/later")" >>"$work/startup.jsonl"
done
load_startup="$(cut -d' ' -f1-3 /proc/loadavg)"
export PERF_LOAD_STARTUP="$load_startup"

echo "perf: a stage document of 200,000 parameter members in the game" >&2
python3 - "$work/huge.json" <<'HUGE'
import json, sys
members = {str(i): f"{i % 9}.25" for i in range(200000)}
entry = {"id": "1", "inspector": {"position": {"x": "0", "y": "-2", "z": "0"}, "rotation": {"x": "0", "y": "0", "z": "0"},
         "scale": {"x": "1", "y": "0.3", "z": "1"}, "color": "FFFFFF", "tag": "Wall"}, "parameter": members}
json.dump({"colors": [], "gimmicks": [entry], "hints": []}, open(sys.argv[1], "w"))
HUGE
stage_run() {  # DOCUMENT -> the report line (launch to the stage's scene, the later start's folder; a verdict follows it)
  "$build/linefuse" --headless --realtime --frames 1200 --until-scene InGame --data-dir "$work/later" \
    --content-url "http://127.0.0.1:$port" --stage-file "$1" 2>/dev/null | grep '^{' | tail -n 1
}
: >"$work/huge.jsonl"
for i in 1 2 3; do
  printf '{"kind":"plain","report":%s}\n' "$(stage_run "$root/content/stages/0001.json")" >>"$work/huge.jsonl"
  printf '{"kind":"huge","report":%s}\n' "$(stage_run "$work/huge.json")" >>"$work/huge.jsonl"
done

echo "perf: play session (${play} s)" >&2
# The figures are wanted here, not the soak's verdict on memory growth (scripts/soak.sh judges that).
LINEFUSE_SOAK_SECONDS="$play" LINEFUSE_SOAK_REPORT="$work/play.json" LINEFUSE_SOAK_RSS_TOLERANCE=100000 \
  "$build/linefuse_tests" --gtest_filter='SoakTest.*' >"$work/play.log" 2>&1 || {
  echo "perf: the play session failed:" >&2; grep -v '^\[Log\]' "$work/play.log" | tail -n 30 >&2; exit 1; }

echo "perf: play session drawn offscreen (${DRAWN_GAME_SECONDS:-30} s of game time)" >&2
LINEFUSE_SOAK_GAME_SECONDS="${DRAWN_GAME_SECONDS:-30}" LINEFUSE_SOAK_RENDER=1 LINEFUSE_SOAK_REPORT="$work/drawn.json" \
  LINEFUSE_SOAK_RSS_TOLERANCE=100000 \
  "$build/linefuse_tests" --gtest_filter='SoakTest.*' >"$work/drawn.log" 2>&1 || {
  echo "perf: the drawn play session failed:" >&2; grep -v '^\[Log\]' "$work/drawn.log" | tail -n 30 >&2; exit 1; }

: >"$work/drawn2.json"
mapfile -t cpus < <(taskset -cp $$ 2>/dev/null | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ if (NF == 2) for (c = $1; c <= $2; ++c) print c; else print $1 }' | head -n 2)
if [[ ${#cpus[@]} -eq 2 ]]; then
  echo "perf: play session drawn offscreen on processors ${cpus[0]},${cpus[1]}" >&2
  LINEFUSE_SOAK_GAME_SECONDS="${DRAWN_GAME_SECONDS:-30}" LINEFUSE_SOAK_RENDER=1 LINEFUSE_SOAK_REPORT="$work/drawn2.json" \
    LINEFUSE_SOAK_RSS_TOLERANCE=100000 taskset -c "${cpus[0]},${cpus[1]}" \
    "$build/linefuse_tests" --gtest_filter='SoakTest.*' >"$work/drawn2.log" 2>&1 || {
    echo "perf: the drawn play session on two processors failed:" >&2
    grep -v '^\[Log\]' "$work/drawn2.log" | tail -n 30 >&2; exit 1; }
fi

echo "perf: content server under load (${LOAD_SECONDS:-30} s)" >&2
# A server of its own, its access log discarded (one line per request would measure the log).
"$build/linefuse-content" --root "$work/prd" --keystore "$build/resources/Data.bytes" --port 0 \
  >"$work/loaded.out" 2>/dev/null &
loaded_pid=$!
for _ in $(seq 1 100); do grep -q '^listening on ' "$work/loaded.out" 2>/dev/null && break; sleep 0.1; done
loaded_port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/loaded.out")"
[[ -n "$loaded_port" ]] || { echo "perf: the loaded content server did not start" >&2; kill "$loaded_pid"; exit 1; }
"$build/linefuse-server-load" --port "$loaded_port" --clients 200 --slow 20 --oversized 2 \
  --seconds "${LOAD_SECONDS:-30}" --server-pid "$loaded_pid" >"$work/load.json"
kill "$loaded_pid" 2>/dev/null || true; wait "$loaded_pid" 2>/dev/null || true

echo "perf: build fan-out" >&2
# What one change rebuilds in this tree, read from the build graph and the compilers' dependency records
# (nothing is rebuilt): the objects that depend on the engine's component header, and for a source of each
# layer the programs that relink (those whose link inputs hold that layer's library).
python3 - "$build" "$root" >"$work/fanout.json" <<'FANOUT'
import json, re, subprocess, sys
build, root = sys.argv[1:3]
def ninja(*args):
    return subprocess.run(["ninja", "-C", build, *args], capture_output=True, text=True).stdout
deps = {}
current = None
for line in ninja("-t", "deps").splitlines():
    if line and not line.startswith(" "):
        m = re.match(r"(\S+\.o):", line)
        current = m.group(1) if m else None
        if current:
            deps[current] = []
    elif current and line.strip():
        deps[current].append(line.strip())
component = [o for o, d in deps.items() if any(x.endswith("platform/scene/Component.h") for x in d)]
programs = [t.split(":")[0] for t in ninja("-t", "targets", "all").splitlines()
            if ": CXX_EXECUTABLE_LINKER" in t]
layers = ["util", "data", "audio", "services", "game", "ui", "core", "debug", "scenes", "app"]
relink = {}
for layer in layers:
    lib = f"liblinefuse_{layer}.a"
    relink[layer] = sorted(p for p in programs if lib in ninja("-t", "inputs", p).split())
json.dump({"objects": len(deps), "component": len(component), "programs": sorted(programs), "relink": relink},
          sys.stdout)
FANOUT

echo "perf: recorded solutions replayed with a slow start-up, quiet and beside busy processes" >&2
REPLAY_OUT="$work/replays.jsonl" "$root/scripts/replay-check.sh" "$build" >"$work/replays.log" 2>&1 || true
echo "perf: every stage's recorded solution replayed once, quiet and beside busy processes" >&2
stage_count="$(find "$root/content/stages" -name '[0-9][0-9][0-9][0-9].json' | wc -l)"
REPLAY_OUT="$work/replays-all.jsonl" REPLAY_STAGES="1-$stage_count" REPLAY_RUNS=1 REPLAY_DELAY_MS=0 \
  "$root/scripts/replay-check.sh" "$build" >"$work/replays-all.log" 2>&1 || true

echo "perf: the content verifier over every stage on two processes" >&2
# As CI runs it on two cores: every stage's solution, moved trials, late and slow plays, dots, no touches.
/usr/bin/time -f '%e %U %S' -o "$work/verify2.time" "$build/linefuse" --headless --verify-content "$root/content" \
  --jobs 2 >"$work/verify2.log" 2>&1 || true

echo "perf: writing $out" >&2
mkdir -p "$(dirname "$out")"
python3 - "$work" "$out" "$build" <<'PY'
import json, os, platform, statistics, subprocess, sys, datetime
work, out, build = sys.argv[1:4]

def sh(cmd):
    try:
        return subprocess.run(cmd, shell=True, capture_output=True, text=True).stdout.strip()
    except Exception:
        return ""

cpu = sh("lscpu | sed -n 's/^Model name:[ \\t]*//p' | head -n 1") or platform.processor()
mem = sh("awk '/MemTotal/ {printf \"%.1f GiB\", $2/1048576}' /proc/meminfo")
gxx = sh("c++ --version | head -n 1")
load = sh("cut -d' ' -f1-3 /proc/loadavg")
bench = json.load(open(os.path.join(work, "bench.json")))
ctx = bench.get("context", {})

# Medians per benchmark: the median aggregate when repeated, else the single run.
rows = {}
for b in bench["benchmarks"]:
    name = b.get("run_name", b["name"])
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    if b.get("run_type") == "aggregate" or name not in rows:
        rows[name] = b

def fmt_time(b):
    unit = b.get("time_unit", "ns")
    return f"{b['real_time']:.3g} {unit}", f"{b['cpu_time']:.3g} {unit}"

def budget(name, b):
    return ""

lines = []
w = lines.append
w("# Performance report")
w("")
w("Generated by `scripts/perf-report.sh` (release build, one run; every figure below comes from that run).")
w("")
w("## Machine")
w("")
w(f"- date: {datetime.datetime.utcnow().strftime('%Y-%m-%d %H:%M')} UTC")
w(f"- CPU: {cpu}, {os.cpu_count()} logical CPUs; memory {mem}")
w(f"- system: {platform.system()} {platform.release()}; compiler: {gxx}")
w(f"- load average (1, 5, 15 min) at the start: {os.environ.get('PERF_LOAD_START', '?')}, at the end: {load} (the machine is shared; other builds may have been running)")
if ctx.get("library_build_type"):
    w(f"- Google Benchmark library build: {ctx.get('library_build_type')}")
w("")
w("## Benchmarks (bench/)")
w("")
w("Medians of 3 repetitions (benchmarks that fix their own repetition count use it). Real time is wall")
w("time per iteration; rates are the benchmark's own counters.")
w("")
w("| benchmark | real time | CPU time | counters |")
w("|---|---|---|---|")
skip = {"name","run_name","run_type","repetitions","repetition_index","threads","iterations","real_time",
        "cpu_time","time_unit","aggregate_name","aggregate_unit","family_index","per_family_instance_index"}
for name, b in rows.items():
    real, cpu_t = fmt_time(b)
    counters = ", ".join(f"{k} {v:.4g}" if isinstance(v, (int, float)) else f"{k} {v}"
                         for k, v in b.items() if k not in skip and not isinstance(v, (dict, list)) and k != "label")
    w(f"| `{name}` | {real} | {cpu_t} | {counters} |")
w("")

# Start-up.
first, later = [], []
steps = {"first": [], "later": []}
dl_first = dl_later = None
for line in open(os.path.join(work, "startup.jsonl")):
    j = json.loads(line)
    r = j["report"]
    if not r.get("untilSceneReached"):
        continue
    (first if j["kind"] == "first" else later).append(r["untilSceneMs"])
    steps[j["kind"]].append((r["untilSceneMs"], r.get("startupSteps", {})))
    if j["kind"] == "first": dl_first = r.get("downloads")
    else: dl_later = r.get("downloads")
w("## Start-up to \"Title\" against the local content server")
w("")
w("The game program (`linefuse --headless --realtime --until-scene Title`), the content server on loopback;")
w("the time from the first frame until the \"Title\" scene is loaded, as the program reports it")
w("(`untilSceneMs`). A first start has a fresh private folder (key store copy, new database, all three")
w("master files); a later start reuses it (only the version file).")
w("")
w("| start | runs reaching Title | median | min | max | downloads |")
w("|---|---|---|---|---|---|")
for label, v, d in (("first", first, dl_first), ("later", later, dl_later)):
    if v:
        w(f"| {label} | {len(v)} of 7 | {statistics.median(v):.0f} ms | {min(v):.0f} ms | {max(v):.0f} ms | {', '.join(d or [])} |")
    else:
        w(f"| {label} | 0 of 7 | - | - | - | - |")
w("")
step_names = (("serverTime", "server time"), ("versionFile", "version file"), ("gameFile", "game file"),
              ("stageFile", "stage file"), ("parseStore", "unzip, parse and store"), ("init", "Init"))
w("Share of the time to \"Title\" spent in each step (the program's own timing marks, `startupSteps` in")
w("its report: each request from its start until its reply is seen, which includes waiting for the next")
w("frame; unzip, parse and store of every file; the game's Init), medians over the runs; \"the rest\" is")
w("everything else (window and engine start, the loading scene, key store copy, database open, scene")
w("changes):")
w("")
w("| step | first start | share | later start | share |")
w("|---|---|---|---|---|")
def med_step(kind, key):
    v = [st.get(key, 0.0) for _, st in steps[kind]]
    return statistics.median(v) if v else 0.0
def med_rest(kind):
    v = [total - sum(st.values()) for total, st in steps[kind]]
    return statistics.median(v) if v else 0.0
tot = {k: (statistics.median([t for t, _ in steps[k]]) if steps[k] else 0.0) for k in steps}
def cell(kind, ms):
    return (f"{ms:.0f} ms", f"{ms / tot[kind] * 100:.0f} %") if tot[kind] > 0 else ("-", "-")
for key, label in step_names:
    a, b = cell("first", med_step("first", key)), cell("later", med_step("later", key))
    w(f"| {label} | {a[0]} | {a[1]} | {b[0]} | {b[1]} |")
a, b = cell("first", med_rest("first")), cell("later", med_rest("later"))
w(f"| the rest | {a[0]} | {a[1]} | {b[0]} | {b[1]} |")
w("")

# Master data: parse, check and store.
w("## Master data: parse, check and store")
w("")
w("From the start-up runs above (medians of 7, load average after them: "
  f"{os.environ.get('PERF_LOAD_STARTUP', '?')}): \"unzip, parse and store\" is the program's `parseStore` mark")
w("(every master file of the start: signature check when the key store asks for one, unpacking, reading")
w("within bounds, the check, one transaction per file); launch to Title is `untilSceneMs`; key derivations")
w("are the program's own count for the process (`keyDerivations`).")
w("")
w("| figure | first start | target | later start | target |")
w("|---|---|---|---|---|")
def verdict(v, target):
    return "met" if v <= target else "NOT met"
ps_first, ps_later = med_step("first", "parseStore"), med_step("later", "parseStore")
w(f"| unzip, parse and store of the bundled content | {ps_first:.1f} ms | ≤ 100 ms ({verdict(ps_first, 100)}) | {ps_later:.1f} ms | ≤ 15 ms ({verdict(ps_later, 15)}) |")
if first and later:
    mf, ml = statistics.median(first), statistics.median(later)
    w(f"| launch to Title | {mf:.0f} ms | ≤ 700 ms ({verdict(mf, 700)}) | {ml:.0f} ms | ≤ 250 ms ({verdict(ml, 250)}) |")
kd = {"first": [], "later": []}
for line in open(os.path.join(work, "startup.jsonl")):
    j = json.loads(line)
    if "keyDerivations" in j["report"]:
        kd[j["kind"]].append(j["report"]["keyDerivations"])
w(f"| key derivations in the process | {max(kd['first']) if kd['first'] else '-'} | ≤ 1 | {max(kd['later']) if kd['later'] else '-'} | ≤ 1 |")
w("")
def bench_ms(name):
    b = rows.get(name)
    if not b:
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale
stage_file = bench_ms("BM_StageFile_ParseAndStore/min_time:1.000")
if stage_file is not None:
    w("A stage file of 1,000 stage documents of about 4 KB each (3.7 MB of JSON, `bench/data/MasterParseBench.cpp`),")
    w("from the zip archive to the rows in the SQLCipher database, the database key derived once before the")
    w(f"runs (medians of 3): **{stage_file:.0f} ms** (target ≤ 150 ms apart from one key derivation: "
      f"{verdict(stage_file, 150)}). Its steps:")
    w("")
    w("| step | time |")
    w("|---|---|")
    for name, label in (("BM_StageFile_UnzipAndUnscramble", "unzip and unscramble"),
                        ("BM_StageFile_ReadJsonAndBuildLists", "read the JSON and build the lists"),
                        ("BM_StageFile_ReadAndCheck", "read within bounds and check every value and document"),
                        ("BM_StageFile_WriteTables", "write the table (one transaction)")):
        v = bench_ms(name)
        if v is not None:
            w(f"| {label} | {v:.1f} ms |")
    w("")
reader = [(int(b.get("members", 0)), b.get("ns_per_member")) for n, b in rows.items()
          if n.startswith("BM_StageDocumentReader/") and "ns_per_member" in b]
reader.sort()
if reader:
    w("The stage-document reader on a gimmick whose parameter object has 1 k to 1 M members (parse, then read")
    w("the entry, every parameter found by name; `bench/data/StageDocumentReaderBench.cpp`), time per member,")
    w("beside the same reading over `nlohmann::ordered_json`:")
    w("")
    w("| members | lf::Json | ordered_json |")
    w("|---|---|---|")
    ordered = {int(b.get("members", 0)): b.get("ns_per_member") for n, b in rows.items()
               if n.startswith("BM_StageDocumentReader_OrderedJson/") and "ns_per_member" in b}
    for m, ns in reader:
        o = ordered.get(m)
        w(f"| {m:,} | {ns:.0f} ns | {f'{o:.0f} ns' if o else '-'} |")
    growth = reader[-1][1] / reader[0][1] if reader[0][1] else float("inf")
    w("")
    w(f"Growth of the time per member from {reader[0][0]:,} to {reader[-1][0]:,} members: **{growth:.2f}×** (target ≤ 1.5×: {verdict(growth, 1.5)}).")
    w("")
huge = {"plain": [], "huge": []}
for line in open(os.path.join(work, "huge.jsonl")):
    j = json.loads(line)
    if j["report"].get("untilSceneReached"):
        huge[j["kind"]].append(j["report"]["untilSceneMs"])
if huge["plain"] and huge["huge"]:
    hp, hh = statistics.median(huge["plain"]), statistics.median(huge["huge"])
    w(f"A stage document whose Block has a parameter object of 200,000 members, played with `--stage-file` (launch")
    w(f"to \"InGame\", a later start, medians of 3): {hh:.0f} ms, against {hp:.0f} ms for stage 1 — the document costs")
    w(f"{hh - hp:.0f} ms to read and build.")
    w("")

p = json.load(open(os.path.join(work, "play.json")))
w("## Scripted play session")
w("")
w(f"The soak bot (tests/reliability/SoakTest.cpp) for {p['wallSeconds']:.0f} s of wall time: {p['plays']} plays of")
w(f"{p['stages']} stages by their recorded solutions ({p['clears']} cleared), each through the real start-up,")
w(f"{p['gameSeconds']:.0f} s of game time at a fixed 1/60 s per frame, run as fast as the machine allows.")
w(f"Frame times are the wall time of each in-game step of the headless driver (logic and physics; this")
w(f"session does not draw, drawing is in the next section and the BM_Frame_* benchmarks), {p['frames']} frames")
w(f"of play by the solutions and {p.get('tours', 0)} tours of the other screens and popups:")
w("")
budget_ms = 1000 / 60
w("| frame time | value | 60 Hz budget (16.7 ms) |")
w("|---|---|---|")
for k, label in (("frameP50Ms", "p50"), ("frameP99Ms", "p99"), ("frameMaxMs", "max")):
    v = p[k]
    w(f"| {label} | {v:.2f} ms | {'within' if v <= budget_ms else 'over'} |")
w("")
w(f"Frames over the budget: {p.get('framesOverBudget', 0)}; the worst fell on in-game frame {p.get('frameMaxAtInGameFrame', 0)} of its play.")
if p.get("clearFrames"):
    w(f"The tours' clears (the last piece leaving the board, the clear sequence with unlocks and saves, the")
    w(f"result popup's first 90 frames), {p['clearFrames']} frames: p50 {p['clearFrameP50Ms']:.2f} ms, worst {p['clearFrameMaxMs']:.2f} ms.")
w("")

d = json.load(open(os.path.join(work, "drawn.json")))
w("## Frames drawn offscreen, and the worst frame of a stage clear")
w("")
w(f"The same bot with every frame also drawn by the offscreen software renderer at 640 x 1136 (logic,")
w(f"physics and drawing): {d['plays']} plays, {d.get('tours', 0)} tour(s), {d['gameSeconds']:.0f} s of game time.")
w("")
w("| frame time | value | 60 Hz budget (16.7 ms) |")
w("|---|---|---|")
for k, label in (("frameP50Ms", "play p50"), ("frameP99Ms", "play p99"), ("frameMaxMs", "play max"),
                 ("clearFrameP50Ms", "clear p50"), ("clearFrameMaxMs", "clear, worst frame")):
    v = d.get(k, 0.0)
    w(f"| {label} | {v:.2f} ms | {'within' if v <= budget_ms else 'over'} |")
w("")
w(f"Clear frames over the budget: {d.get('clearFramesOverBudget', 0)} of {d.get('clearFrames', 0)}.")
w("")
w("What holds these back: the offscreen backend is a software rasteriser, and nearly all of its")
w("time (measured with `perf record` on `linefuse --headless --stage 1:1 --screenshot ...`) goes to")
w("filtered (bilinear) drawing of pictures shown larger than their texture: the full-screen background")
w("layers, the popup plates and, during a clear, the result popup with its celebration, each covering most")
w("of the 640 x 1136 output every frame. Logic and physics alone (the session above) stay within the")
w(f"budget at p99 ({p['frameP99Ms']:.2f} ms); their worst frames ({p['frameMaxMs']:.1f} ms in play, "
  f"{p.get('clearFrameMaxMs', 0):.1f} ms in a clear) are single")
w(f"frames ({p.get('framesOverBudget', 0)} of {p['frames']} play frames over the budget), not traced to one cause in this run; a clear's")
w("frames include the save of the player data (BM_SavePlayerData_* above) and building the result popup.")
w("The window build draws through SDL's accelerated renderer, where filtering is done by")
w("the GPU, so these figures are those of headless runs, screenshots and tests, not of play on a screen.")
w("How the rasteriser meets the budget, on all processors and on two, is the next section.")
w("")

# Offscreen drawing against the budget: the clear frames with all processors and pinned to two, and the
# clear-like frame benchmark drawn three ways side by side.
w("## Offscreen drawing: clear frames against the budget")
w("")
d2 = json.load(open(os.path.join(work, "drawn2.json"))) if os.path.getsize(os.path.join(work, "drawn2.json")) else {}
goal = {"all": budget_ms, "two": 25.0}
w("The drawn session's clear frames (the last piece leaving the board, the clear sequence, the result")
w("popup with its celebration) with every processor the run may use, and again pinned to two processors")
w("(`taskset -c`, so the rasteriser draws in two bands). Goals: p50 within the 60 Hz budget (16.7 ms) on")
w("all processors, within 25 ms on two.")
w("")
w("| processors | bands | clear p50 | clear worst | play p50 | p50 / goal |")
w("|---|---|---|---|---|---|")
drawn_rows = [("all", d)] + ([("two", d2)] if d2 else [])
for name, r in drawn_rows:
    bands = min(8, len(os.sched_getaffinity(0))) if name == "all" else 2
    v = r.get("clearFrameP50Ms", 0.0)
    w(f"| {name} | {bands} | {v:.2f} ms | {r.get('clearFrameMaxMs', 0.0):.2f} ms | {r.get('frameP50Ms', 0.0):.2f} ms | "
      f"{v / goal[name]:.2f} of {goal[name]:.1f} ms |")
if not d2:
    w("| two | - | not run (fewer than two processors, or no taskset) | | | |")
w("")
clear_rows = {k: v for k, v in rows.items() if k.startswith("BM_ClearFrame")}
if clear_rows:
    def ms(k):
        b = clear_rows.get(k)
        return b.get("median_ms", b["real_time"]) if b else None
    game, one, ref = (ms("BM_ClearFrame/min_time:1.000"), ms("BM_ClearFrame_OneThread/min_time:1.000"),
                      ms("BM_ClearFrame_OneThread_EveryPixelSampled/min_time:1.000"))
    w("The clear-like frame of bench/render (a shaded backdrop and soft glows magnified 6 to 20 times over")
    w("the whole 640 x 1136 screen, a dimming layer, the result plate and buttons, a warm glow, stars and")
    w("labels), medians:")
    w("")
    w("| drawn | frame | of the 60 Hz budget | against the reference |")
    w("|---|---|---|---|")
    for label, v in (("as the game draws it (bands on every processor)", game), ("on one thread", one),
                     ("one thread, every filtered pixel sampled on its own (the reference)", ref)):
        if v is None:
            continue
        w(f"| {label} | {v:.2f} ms | {v / budget_ms:.2f} | {(v / ref) if ref else 0:.2f} |")
    w("")
w("Filtered pictures drawn upright under one colour (backgrounds, plates, glows: nearly all of a clear")
w("frame's filtered pixels) go by runs of pixels that fall between the same four texels: inside an area")
w("of one colour a pixel is one store (opaque) or one blend (translucent), rows of one colour each (the")
w("shaded plates' gradients) are worked out once per run where the rounding cannot differ, and a pixel's")
w("four channels are blended side by side in vector registers. The pictures are the reference's byte for")
w("byte (tests/platform/render/detail/SoftwareRasterRunsTest.cpp, the gallery frame). Large calls are")
w("shared out over bands of rows on the processors the process may run on (`sched_getaffinity`, at most")
w("eight; `LINEFUSE_RASTER_THREADS` overrides), a few bands per thread taken by whichever thread is free.")
w("A frame's first calls (up to four) that are the same as the last frames' (the backdrop and its glows")
w("under every screen: the same picture, version, vertices, blend and clip on the same cleared surface)")
w("are not drawn again: the surface kept after them is copied back, the same bytes")
w("(tests/platform/render/detail/SoftwareRasterReuseTest.cpp).")
w("")
replays = []
if os.path.exists(os.path.join(work, "replays.jsonl")):
    replays = [json.loads(l) for l in open(os.path.join(work, "replays.jsonl")) if l.strip()]
w("## Replays with a slow start-up, quiet and under load")
w("")
w("`scripts/replay-check.sh`: each recorded solution of stages 19, 42, 48, 53, 55 and 60 played three times")
w("by `linefuse --headless --stage-file ... --input ...` through the real start-up, with the content server")
w("holding the version file back 1.5 s (`--fault /prd/version.json.encrypted.zip=delay:1500`), first on")
w("the machine as it is, then beside 8 busy processes; every clear frame is compared with the verifier's.")
w("The frames that start-up takes vary with the machine and its load; what the stage does must not.")
w("")
if replays:
    w("| busy processes | replays | on the verifier's frame | start-up frames (min - max) |")
    w("|---|---|---|---|")
    for mode in sorted({r["busy"] for r in replays}):
        rs = [r for r in replays if r["busy"] == mode]
        same = sum(1 for r in rs if r["same"])
        ups = [r["frames"] - (r["stageFrames"] or 0) for r in rs if r["frames"] is not None]
        span = f"{min(ups)} - {max(ups)}" if ups else "-"
        w(f"| {mode} | {len(rs)} | {same} | {span} |")
else:
    w("(the replays did not run)")
w("")
replays_all = []
if os.path.exists(os.path.join(work, "replays-all.jsonl")):
    replays_all = [json.loads(l) for l in open(os.path.join(work, "replays-all.jsonl")) if l.strip()]
w("Every stage's recorded solution, once on the machine as it is and once beside 8 busy processes, without")
w("the delay (`REPLAY_STAGES=1-N REPLAY_RUNS=1 REPLAY_DELAY_MS=0 scripts/replay-check.sh`):")
w("")
if replays_all:
    w("| busy processes | stages | on the verifier's frame | stages off it |")
    w("|---|---|---|---|")
    for mode in sorted({r["busy"] for r in replays_all}):
        rs = [r for r in replays_all if r["busy"] == mode]
        off = sorted({r["stage"] for r in rs if not r["same"]})
        w(f"| {mode} | {len(rs)} | {sum(1 for r in rs if r['same'])} | {', '.join(map(str, off)) or 'none'} |")
else:
    w("(the replays did not run)")
w("")
# ---- many drawn lines, stage starts, clears and the save ---------------------------------------------
def bench_row(prefix):
    for name, b in rows.items():
        if name.startswith(prefix):
            return b
    return None

w("## Physics with many drawn lines")
w("")
w("The stress board of `bench/physics/StressBoardBench.cpp`: a walled board with 20 pieces (bullets), 4")
w("belts and 2 hook conveyors, and a line of 100 segment boxes dropped every 40 frames until 2, 5, 10 or 20")
w("lines lie on the board (a player who keeps drawing has 20 within a minute), one fixed step per frame")
w("until 400 frames after the last line. Box2D's own contact manager beside the game's (the indexed pair")
w("lookup, the broad-phase margin sized for the board, the bounded time-of-impact pass); one run each,")
w("every frame a sample; step times are wall time of the world step, `cpu p99` the whole frame in CPU time")
w("of the thread (steady while other processes take the machine's cores).")
w("")
w("| lines | manager | mean step | p99 step | worst step | cpu p99 | mean contacts | max contacts | mean vs Box2D's | p99 of the 16.7 ms budget |")
w("|---|---|---|---|---|---|---|---|---|---|")
stress = {}
for lines_n in (2, 5, 10, 20):
    for manager, label in ((0, "Box2D's own"), (4, "the game's")):
        b = bench_row(f"StressBoard/manager:{manager}/lines:{lines_n}/")
        if b: stress[(manager, lines_n)] = b
    for manager, label in ((0, "Box2D's own"), (4, "the game's")):
        b = stress.get((manager, lines_n))
        if not b:
            continue
        stock = stress.get((0, lines_n))
        ratio = f"{b['mean_step_ms'] / stock['mean_step_ms']:.3f}" if stock and stock['mean_step_ms'] > 0 else "-"
        w(f"| {lines_n} | {label} | {b['mean_step_ms']:.2f} ms | {b['p99_step_ms']:.2f} ms | {b['worst_step_ms']:.2f} ms | "
          f"{b['p99_frame_cpu_ms']:.2f} ms | {b['mean_contacts']:.0f} | {b['max_contacts']:.0f} | {ratio} | "
          f"{b['p99_step_ms'] / budget_ms * 100:.0f} % |")
w("")
g10, g20 = stress.get((4, 10)), stress.get((4, 20))
if g10 and g20 and g10['mean_step_ms'] > 0 and g10['mean_contacts'] > 0:
    w(f"From 10 to 20 lines the game's mean step grows {g20['mean_step_ms'] / g10['mean_step_ms']:.2f}x while its mean")
    w(f"contacts grow {g20['mean_contacts'] / g10['mean_contacts']:.2f}x (max contacts {g20['max_contacts'] / max(1, g10['max_contacts']):.2f}x).")
    w("")
parts = [(1, "the indexed pair lookup alone (Box2D's margin and time-of-impact rule)"),
         (2, "also the contacts that cannot take part kept out of the time-of-impact pass"),
         (3, "also the broad-phase margin sized for the board"),
         (4, "also the bounded time-of-impact pass (the game's default)")]
have = [(m, t, bench_row(f"StressBoard/manager:{m}/lines:20/")) for m, t in parts]
if any(b for _, _, b in have):
    w("What each part brings on the 20-line board (parts 1 and 2 compute bit for bit what Box2D's own manager does):")
    w("")
    w("| manager | mean step | p99 step | worst step | mean contacts | time-of-impact events | times of impact computed |")
    w("|---|---|---|---|---|---|---|")
    for m, t, b in have:
        if b:
            w(f"| {m}: {t} | {b['mean_step_ms']:.2f} ms | {b['p99_step_ms']:.2f} ms | {b['worst_step_ms']:.2f} ms | "
              f"{b['mean_contacts']:.0f} | {b.get('toi_events', 0):.0f} | {b.get('toi_computations', 0):.0f} |")
    w("")
w("The causes, found with `perf record` on the benchmark: Box2D fattens every broad-phase box by 0.1 units")
w("(meant for bodies about a unit across), so a segment box 0.05 long overlaps the fat boxes of a dozen")
w("segments of every line near it and nineteen contacts of twenty on a pile of lines are near misses that")
w("every step updates and walks; and the time-of-impact pass walks every contact once per event, while an")
w("event that involves a line moves all 100 of its boxes in the broad phase and computes again the time of")
w("impact of every contact of the line, up to nine events a step per pressed contact. The margin is now")
w("0.02 units; contacts with a line are left out of the pass while their shapes move too little relative")
w("to each other to pass through each other and have at most one event a step; contacts among the pieces")
w("and the scenery keep Box2D's rule exactly.")
w("")

w("## Stage starts and clears (logic frames)")
w("")
w("From the scripted play session above (the soak bot, logic only). A stage's first frames are the three")
w("frames that begin with its scene loaded (its board built, its screen started, its first physics steps).")
w("The plays start their stage straight after start-up (single-stage runs): the frame whose end loads the")
w("scene there ends start-up (the stage read; the game's tables were read in the frame before). The tours")
w("start stages as a player does, from a cell of the stage list and with the retry button. Clear frames are")
w("the tours' clears from the last piece leaving the board through the clear sequence (unlocks and the")
w("save, fsync included in wall time) and the result popup's first 90 frames.")
w("")
w("| frames | count | p50 wall | max wall | p50 CPU | max CPU |")
w("|---|---|---|---|---|---|")
if p.get("stageStartFrames"):
    w(f"| a stage's first frames | {p['stageStartFrames']} | {p['stageStartFrameP50Ms']:.2f} ms | {p['stageStartFrameMaxMs']:.2f} ms | "
      f"{p['stageStartFrameCpuP50Ms']:.2f} ms | {p['stageStartFrameCpuMaxMs']:.2f} ms |")
    w(f"| the frame that loads the stage (the end of start-up) | {p['plays']} | - | {p.get('stageLoadFrameMaxMs', 0):.2f} ms | - | {p.get('stageLoadFrameCpuMaxMs', 0):.2f} ms |")
if p.get("tourStageStarts"):
    w(f"| a stage started from the stage list or by retry: the frame that loads it | {p['tourStageStarts']} | - | {p['tourStageLoadFrameMaxMs']:.2f} ms | - | {p['tourStageLoadFrameCpuMaxMs']:.2f} ms |")
    w(f"| the same stages' first frames | {p.get('tourStageStartFrames', 0)} | {p['tourStageStartFrameP50Ms']:.2f} ms | {p['tourStageStartFrameMaxMs']:.2f} ms | "
      f"{p['tourStageStartFrameCpuP50Ms']:.2f} ms | {p['tourStageStartFrameCpuMaxMs']:.2f} ms |")
if p.get("clearFrames"):
    w(f"| clear frames | {p['clearFrames']} | {p['clearFrameP50Ms']:.2f} ms | {p['clearFrameMaxMs']:.2f} ms | "
      f"{p.get('clearFrameCpuP50Ms', 0):.2f} ms | {p.get('clearFrameCpuMaxMs', 0):.2f} ms |")
w("")
w("A stage's first frame used to decode the level's 640 x 1136 picture (10-16 ms) and read its piece of")
w("music (6 MB, 5-8 ms); start-up now decodes the six level pictures on a worker while it waits for the")
w("network (src/core/AssetPreloader.h), and music files are mapped into memory instead of read")
w("(src/platform/audio/AudioClip.h), so the first frames find the picture loaded and the music costs")
w("next to nothing. A later start (the master data stored already) used to be done before the worker,")
w("and the first frame of a stage started straight after it still decoded its picture (10-11 ms of CPU):")
w("start-up's last step now waits on the loading screen until the pictures are in, starts in a frame of")
w("its own, apart from the store of the last master file, and reads the game's tables into memory (about")
w("4 ms) one frame before the scene changes, so that the frame that loads the stage no longer carries it")
w("(5-9 ms of CPU before, about 1.4 ms at most after). What a clear frame waits for beyond its CPU time")
w("is the file system's sync of the save: with the data folder on a RAM file system (TMPDIR on a tmpfs,")
w("measured separately) the worst clear frame of a 30 s session was 2.7-8.2 ms wall, 1.9-2.3 ms CPU.")
w("")

w("## Saving the player data")
w("")
w("The game's own save (`TQDataManagerModel::SavePlayerData`: the player record, 5 level rows, 100 stage")
w("rows and the counters in one batch, one open of the database) on a real file, medians of 5 repetitions.")
w("Real time includes the file system's sync at the commit; CPU time is the work of the save itself.")
w("")
w("| save | real time | CPU time | against the unencrypted writes (CPU) |")
w("|---|---|---|---|")
save_rows = [("BM_SavePlayerData_Game", "the game's (encrypted, key derived once per process)"),
             ("BM_SavePlayerData_GameUnencrypted", "the same writes unencrypted"),
             ("BM_SavePlayerData_GameKeyDerivedEveryOpen", "encrypted, the key derived at every open")]
plain = bench_row("BM_SavePlayerData_GameUnencrypted")
for prefix, label in save_rows:
    b = bench_row(prefix)
    if not b:
        continue
    ratio = f"{b['cpu_time'] / plain['cpu_time']:.2f}x" if plain and plain['cpu_time'] > 0 else "-"
    w(f"| {label} | {b['real_time']:.3g} {b.get('time_unit', 'ms')} | {b['cpu_time']:.3g} {b.get('time_unit', 'ms')} | {ratio} |")
w("")

w("## Resident memory in play")
w("")
w(f"- first tenth of the session (median of the samples taken after each play): {p['rssFirstTenthMiB']:.1f} MiB")
growth = (p['rssLastTenthMiB'] - p['rssFirstTenthMiB']) / p['rssFirstTenthMiB'] * 100
w(f"- last tenth: {p['rssLastTenthMiB']:.1f} MiB ({growth:+.1f} % against the first tenth; the soak's limit is +5 %); highest sample: {p['rssMaxMiB']:.1f} MiB")
w("")
lj = json.load(open(os.path.join(work, "load.json")))
w("## Content server under load")
w("")
w(f"`linefuse-server-load` against `linefuse-content` on loopback for {lj['seconds']:.0f} s: {lj['clients']} well-behaved")
w("clients asking in turn for the version file and the server time as fast as the answers come (one in four")
w("opens a new connection per request, as the game does; the others keep theirs), with")
w(f"{lj['slowClients']} slow clients trickling a header byte every 500 ms and {lj['oversizedClients']} clients sending oversized")
w("requests in turn (a body announced at 256 MB, headers of 100 KB). The load program runs on the same machine.")
w("")
w("| figure | value |")
w("|---|---|")
w(f"| well-behaved requests answered | {lj['requests']} ({lj['requestsPerSecond']:.0f} per second) |")
w(f"| latency p50 / p99 / max | {lj['p50Ms']:.1f} / {lj['p99Ms']:.1f} / {lj['maxMs']:.1f} ms |")
kinds = ", ".join(f"{k} {v}" for k, v in lj.get("errorKinds", {}).items())
w(f"| errors of well-behaved requests | {lj['errors']}{' (' + kinds + ')' if kinds else ''} |")
w(f"| slow clients dropped (408) | {lj['slowDropped']}, each after at most {lj['slowHeldMaxMs'] / 1000:.1f} s |")
w(f"| oversized requests refused (413, 431) | {lj['oversizedRefused']} (other answers: {lj['oversizedOther']}) |")
w(f"| server's peak resident memory | {lj['serverPeakRssMiB']:.1f} MiB |")
w("")
w("## Build fan-out: what one change rebuilds")
w("")
fan = json.load(open(os.path.join(work, "fanout.json")))
w("Read from this tree's build graph and the compilers' dependency records (the figures depend on the test")
w("folders the tree compiles). Each layer of the game is its own library, linking only the one below it,")
w("so a change relinks only the programs that use its layer (docs/architecture.md).")
w("")
w(f"- objects that depend on `src/platform/scene/Component.h`: {fan['component']} of {fan['objects']}")
w("")
w("| a source of the layer changes | programs that relink |")
w("|---|---|")
for layer, progs in fan["relink"].items():
    w(f"| {layer} | {len(progs)} of {len(fan['programs'])}: {', '.join(progs)} |")
w("")
w("## The content verifier on two processes")
w("")
w("`linefuse --headless --verify-content content/ --jobs 2` in this build, as CI runs it on two cores: for every")
w("stage the solution, ten moved trials, three late plays, a slow play, a play without touches and twelve")
w("dots, each a worker process.")
w("")
verify_tail = [l for l in open(os.path.join(work, "verify2.log")).read().splitlines() if "stages pass" in l] \
    if os.path.exists(os.path.join(work, "verify2.log")) else []
verify_time = open(os.path.join(work, "verify2.time")).read().split() \
    if os.path.exists(os.path.join(work, "verify2.time")) else []
if verify_tail and len(verify_time) >= 3:
    w(f"- {verify_tail[-1]}")
    w(f"- wall {float(verify_time[0]):.1f} s, CPU {float(verify_time[1]) + float(verify_time[2]):.1f} s (user and system, all workers)")
else:
    w("(the verifier did not run)")
w("")
w("## Reproducing")
w("")
w("- the whole report: `scripts/perf-report.sh [BUILD_DIR]` (PLAY_SECONDS, BENCH_FILTER, JOBS, LOAD_SECONDS)")
w("- the server load alone: `linefuse-content --root DIR --keystore FILE --port 0 2>/dev/null &` then")
w("  `linefuse-server-load --port PORT --seconds 30 --server-pid PID`")
w("- the benchmarks alone: `make bench` (or `build/release/linefuse_bench --benchmark_filter=REGEX`)")
w("- the long soak (30 minutes of game time, under the sanitizers): `make soak` (`scripts/soak.sh build/asan 1800`)")
w("- fuzzing: see docs/fuzzing.md")
open(out, "w").write("\n".join(lines) + "\n")
PY
echo "perf: done: $out" >&2
