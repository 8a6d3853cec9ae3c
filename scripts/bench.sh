#!/bin/sh
# Builds the benchmarks in Release (build/bench) and prints one table of the
# performance goals: ours, the anchor, the ratio, each as min and median over
# rounds that Google Benchmark interleaves at random in one process.
# Usage: scripts/bench.sh [ROUNDS]   (default 12)
# The start-up row opens a real window: it needs DISPLAY (an Xvfb) or runs with
# SDL's dummy video driver when none is set. Both programs open the window size
# of the run folder's dravik.ini; sound uses SDL_AUDIODRIVER (dummy when unset)
# for the game and the bare program alike.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
rounds=${1:-12}
out="$build/bench-results"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRAVIK_BENCHMARKS=ON -DDRAVIK_TESTS=ON >/dev/null
cmake --build "$build" -j6 >/dev/null
mkdir -p "$out"

export DRAVIK_BUILD_DIR="$build"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
fi

run() {  # run NAME BINARY FILTER
  "$2" --benchmark_filter="$3" --benchmark_repetitions="$rounds" \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05 \
    --benchmark_format=json --benchmark_out="$out/$1.json" --benchmark_out_format=json >/dev/null 2>"$out/$1.log"
}
# Headless parts run on the dummy drivers; the start-up one keeps the caller's display.
SDL_VIDEODRIVER=dummy run jpeg "$build/tests/graphics/jpeg_bench" 'ArchiveFrames|Photo|MovieBackground'
SDL_VIDEODRIVER=dummy run frame "$build/tests/frontend/frontend_frame_bench" '.'
SDL_VIDEODRIVER=dummy run present "$build/tests/shell/shell_present_bench" '.'
run startup "$build/tests/shell/shell_startup_bench" '.'
run verify "$build/tests/rules/rules_replay_benchmark" 'Whole|ReplayPlayback'

python3 - "$out" <<'PY'
import json, statistics, sys, os
out = sys.argv[1]
runs = {}
for name in ("jpeg", "frame", "present", "startup", "verify"):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        continue
    for b in json.load(open(path)).get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        n = b["run_name"].replace("/real_time", "")
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        runs.setdefault(n, {"us": [], "x": []})
        runs[n]["us"].append(b["real_time"] * scale)
        if "x_real_time" in b:
            runs[n]["x"].append(b["x_real_time"])

def stats(name, per=1.0):
    v = [t / per for t in runs.get(name, {}).get("us", [])]
    return (min(v), statistics.median(v)) if v else None

rows = []
def ratio_row(goal, ours, anchor, per=1.0, unit="us", limit=None, beyond=None):
    a = stats(ours, per); b = stats(anchor, per) if isinstance(anchor, str) else ((anchor, anchor) if anchor else None)
    if not a or not b:
        rows.append((goal, "n/a", "n/a", "n/a", "")); return
    r = (a[0] / b[0], a[1] / b[1])
    ok = "met" if limit is not None and r[1] <= limit else ("NOT met" if limit is not None else "")
    if beyond is not None and r[1] <= beyond:
        ok += ", beyond %.1fx too" % beyond
    rows.append((goal, "%.1f / %.1f %s" % (a[0], a[1], unit), "%.1f / %.1f %s" % (b[0], b[1], unit),
                 "%.2f / %.2f" % r, ok))

# The JPEG rows: at most the anchor's time (median); the goal beyond is 0.8x.
ratio_row("JPEG archive frames (per frame) <= 1.0x", "BM_ArchiveFrames_Ours", "BM_ArchiveFrames_Libjpeg", 640, limit=1.0, beyond=0.8)
ratio_row("JPEG photo 320x240 4:2:0 <= 1.0x", "BM_Photo420_Ours", "BM_Photo420_Libjpeg", limit=1.0, beyond=0.8)
ratio_row("JPEG photo 320x240 4:4:4 <= 1.0x", "BM_Photo444_Ours", "BM_Photo444_Libjpeg", limit=1.0, beyond=0.8)
ratio_row("Frame of play, movie bg <= 150 us", "BM_FrameDuringPlay", 150.0, limit=1.0)
ratio_row("Frame with F1 held <= 200 us", "BM_FrameWithF1Held", 200.0, limit=1.0)
sa, sb = stats("BM_StartUpGame"), stats("BM_StartUpBareSdl")
if sa and sb:
    r = (sa[0] / sb[0], sa[1] / sb[1])
    rows.append(("Start-up to first frame <= 1.2x bare SDL (same window)", "%.1f / %.1f ms" % (sa[0] / 1e3, sa[1] / 1e3),
                 "%.1f / %.1f ms" % (sb[0] / 1e3, sb[1] / 1e3), "%.2f / %.2f" % r, "met" if r[1] <= 1.2 else "NOT met"))
x = runs.get("BM_VerifyWholeProcess", {}).get("x", [])
if x:
    rows.append(("Replay verify, whole process >= 100000x", "%.0f / %.0f x" % (max(x), statistics.median(x)),
                 "100000 x", "%.2f / %.2f" % (max(x) / 1e5, statistics.median(x) / 1e5),
                 "met" if statistics.median(x) >= 1e5 else "NOT met"))
x = runs.get("BM_ReplayPlayback", {}).get("x", [])
if x:
    rows.append(("  (replay playback in process)", "%.0f / %.0f x" % (max(x), statistics.median(x)), "", "", ""))
for n in ("BM_ArchiveFrames_Ours565", "BM_MovieBackgroundFrame", "BM_MovieBackgroundFrameWholeDarkened"):
    s = stats(n, 640 if "Archive" in n else 1)
    if s:
        rows.append(("  (" + n[3:] + ")", "%.1f / %.1f us" % s, "", "", ""))
for n in sorted(runs):
    if n.startswith("BM_Present"):
        s = stats(n)
        rows.append(("  (" + n[3:] + ")", "%.1f / %.1f us" % s, "", "", ""))

head = ("Goal", "ours min / median", "anchor min / median", "ratio min / median", "")
w = [max(len(r[i]) for r in rows + [head]) for i in range(5)]
for r in [head] + rows:
    print("  ".join(c.ljust(w[i]) for i, c in enumerate(r)).rstrip())
PY
