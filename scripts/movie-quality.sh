#!/bin/sh
# Measures what an encoded movie of a busy game costs and how close it stays to the game's
# picture: records the planning player's fast game (mode entry 4 unless
# DRAVIK_MOVIE_MODE says otherwise: 20G play over every section's moving background,
# with clears), renders it once losslessly (.avi) and then as OUT_KIND (mp4 unless
# DRAVIK_MOVIE_KIND says otherwise) at scale 3 with the options given, and prints:
# - the render's wall time, its processor time (this program and its ffmpeg children)
#   and its speed as a multiple of real time, with the machine's load;
# - the movie's megabytes in each minute, sound included;
# - for the busiest minute (the most bytes), the RGB PSNR of every picture against the
#   lossless movie enlarged the same way with whole pixels: its mean, the mean of its
#   worst tenth of pictures and its worst picture.
# Usage: scripts/movie-quality.sh [RENDER OPTIONS...]   (e.g. --quality 25 --jobs 4)
# DRAVIK_BUILD_DIR is the build used (build/rel unless given; its tools are built);
# DRAVIK_MOVIE_WORK keeps the recorded game and the 3.3 GB lossless movie between runs
# ($TMPDIR/dravik-movie-quality unless given); DRAVIK_MOVIE_MINUTES=all compares every
# minute instead of the busiest alone. The machine is often shared: compare processor
# times, and measure wall times on a quiet machine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DRAVIK_BUILD_DIR:-$root/build/rel}
work=${DRAVIK_MOVIE_WORK:-${TMPDIR:-/tmp}/dravik-movie-quality}
mode=${DRAVIK_MOVIE_MODE:-4}
kind=${DRAVIK_MOVIE_KIND:-mp4}
scale=3

for tool in ffmpeg ffprobe python3; do
  command -v "$tool" >/dev/null || { echo "movie-quality: $tool is not installed" >&2; exit 2; }
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j6 --target dravik-replay dravik-replay-movie busy_game_recorder dravik-content-data >/dev/null
mkdir -p "$work"
export DRAVIK_BUILD_DIR="$build" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

save="$work/busy-$mode.sav"
lossless="$work/busy-$mode.avi"
movie="$work/busy-$mode.$kind"
if [ ! -s "$save" ] || [ "$save" -ot "$build/tests/render/busy_game_recorder" ]; then
  rm -f "$lossless"
  "$build/tests/render/busy_game_recorder" "$save" "$mode" >/dev/null
fi
# The run folder's archive and sample dravik.ini: the movie a player of the game gets.
cd "$build/run"
replay="$build/tools/replay/dravik-replay"
if [ ! -s "$lossless" ] || [ "$lossless" -ot "$replay" ]; then
  "$replay" render "$save" 0 "$lossless" 2>/dev/null
fi

python3 - "$replay" "$save" "$lossless" "$movie" "$scale" "${DRAVIK_MOVIE_MINUTES:-busiest}" "$@" <<'PY'
import os, resource, statistics, subprocess, sys, time

replay, save, lossless, movie, scale, minutes = sys.argv[1:7]
options = sys.argv[7:]
scale = int(scale)
FPS = 60

def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime

load = os.getloadavg()
cpu0, wall0 = children_cpu(), time.monotonic()
subprocess.run([replay, "render", save, "0", movie, "--scale", str(scale)] + options,
               check=True, stderr=subprocess.DEVNULL)
wall, cpu = time.monotonic() - wall0, children_cpu() - cpu0

# Bytes of every packet, sound and pictures, by the minute its time falls in.
probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "packet=pts_time,size", "-of", "csv=p=0",
                        "file:" + movie], check=True, capture_output=True, text=True).stdout
per_minute, end = {}, 0.0
for line in probe.split():
    fields = line.split(",")
    if len(fields) < 2 or fields[0] in ("", "N/A"):
        continue
    t, size = max(0.0, float(fields[0])), int(fields[1])  # the sound's priming starts before 0
    end = max(end, t)
    per_minute[int(t // 60)] = per_minute.get(int(t // 60), 0) + size
seconds = end + 1.0 / FPS
def minute_length(m):
    return min(60.0, seconds - 60 * m)
rates = {m: b / 1e6 * 60 / minute_length(m) for m, b in per_minute.items() if minute_length(m) >= 30}

print("load before the render: %.1f %.1f %.1f (1, 5, 15 min)" % load)
print("render: %.1f s wall, %.1f s of processor, %.1fx real time (movie %.1f s), %.2f MB in all, %.2f MB a minute"
      % (wall, cpu, seconds / wall, seconds, os.path.getsize(movie) / 1e6, os.path.getsize(movie) / 1e6 * 60 / seconds))
print("MB a minute: " + "  ".join("%d: %.2f" % (m + 1, rates[m]) for m in sorted(rates)))

def compare(m):
    first, last = m * 60 * FPS, min(int(round(seconds * FPS)), (m + 1) * 60 * FPS)
    log = movie + ".psnr"
    graph = ("[0:v]trim=start_frame={a}:end_frame={b},setpts=PTS-STARTPTS,"
             "scale=flags=neighbor+full_chroma_int+accurate_rnd,format=rgb24[m];"
             "[1:v]trim=start_frame={a}:end_frame={b},setpts=PTS-STARTPTS,"
             "scale=iw*{k}:ih*{k}:flags=neighbor,format=rgb24[l];"
             "[m][l]psnr=stats_file={log}").format(a=first, b=last, k=scale, log=log)
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + movie, "-i", "file:" + lossless,
                    "-lavfi", graph, "-f", "null", "-"], check=True)
    psnr = []
    for line in open(log):
        fields = dict(f.split(":", 1) for f in line.split() if ":" in f)
        psnr.append(min(float(fields["psnr_avg"]), 99.0))  # identical pictures say inf
    os.remove(log)
    psnr.sort()
    tenth = psnr[:max(1, len(psnr) // 10)]
    print("minute %d: %.2f MB, %d pictures, RGB PSNR mean %.2f dB, worst tenth %.2f dB, worst %.2f dB"
          % (m + 1, rates[m], len(psnr), statistics.mean(psnr), statistics.mean(tenth), psnr[0]))

chosen = sorted(rates) if minutes == "all" else [max(rates, key=rates.get)]
for m in chosen:
    compare(m)
PY
