#!/bin/sh
# The feel benchmark, on a 24-bit X server (Xvfb) with the game's 960 x 720 window:
#   cpu      CPU per presented frame of the game playing a replay, and of a bare SDL 1.2
#            program that fills and shows a window of the display's format 60 times a
#            second (both measured from /proc over the same length of time);
#   latency  key press (XTEST) to the first presented frame that shows it: down on the
#            mode menu, a few hundred presses at random phases, the highlighted line
#            read from the screen by the preloaded probe at every present;
#   pacing   the standard deviation of the intervals between presents on the idle
#            mode menu, and the presents that came without a sleep before them.
# Prints "NAME VALUE" lines. GAME_RUN_DIR holds dravik, dravik.dat and dravik.bmp.
# Usage: feel_bench.sh GAME_RUN_DIR BARE_PRESENT PROBE_SHIM [PRESSES]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../frontend/xvfb_display.sh"
run_dir=$(cd "$1" && pwd)
bare=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shim=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
presses=${4:-300}
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cp "$run_dir/dravik" "$run_dir/dravik.dat" "$run_dir/dravik.bmp" "$work/"
cd "$work"
printf 'width=960\nheight=720\n' > dravik.ini
export SDL_AUDIODRIVER=dummy
start_x 960x720 24
tap_rest=0.2

# cpu_ns PID [main]: CPU time of all the process's threads (or of its main thread
# only), in nanoseconds, from the scheduler's own accounts.
cpu_ns() {
  if [ "${2:-}" = main ]; then
    awk '{ print $1 }' "/proc/$1/task/$1/schedstat"
  else
    cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'
  fi
}
# cpu_per_frame NAME PID LOG SECONDS: prints "NAME_us" (all threads) and "NAME_main_us"
# (the main thread), microseconds of CPU per present over SECONDS.
cpu_per_frame() {
  c0=$(cpu_ns "$2"); m0=$(cpu_ns "$2" main); p0=$(wc -l < "$3")
  sleep "$4"
  c1=$(cpu_ns "$2"); m1=$(cpu_ns "$2" main); p1=$(wc -l < "$3")
  awk -v n="$1" -v c="$((c1 - c0))" -v m="$((m1 - m0))" -v p="$((p1 - p0))" \
    'BEGIN { printf "%s_us %.1f\n%s_main_us %.1f\n", n, (p > 0 ? c / 1e3 / p : 0), n, (p > 0 ? m / 1e3 / p : 0) }'
}
# game_start LOG [MENU]: the game with the probe preloaded.
game_start() {
  rm -f dravik.sav dravik.nv
  DRAVIK_PROBE_LOG="$1" DRAVIK_PROBE_MENU="${2:-}" LD_PRELOAD="$shim" ./dravik > game.out 2> game.err &
  game_pid=$!
  sleep 2
  xdotool mousemove 480 360
}
game_stop() {
  kill -TERM "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=
}

# 1. A game played to its end (soft drops), then its replay from the demo-file menu.
game_start cpu.log
start_first_mode
play_to_game_over
tap F6
tap m
sleep 1
cpu_per_frame cpu_game "$game_pid" cpu.log 10
game_stop

DRAVIK_PROBE_LOG=bare.log LD_PRELOAD="$shim" "$bare" 960 720 14 &
bare_pid=$!
sleep 2
cpu_per_frame cpu_bare "$bare_pid" bare.log 10
kill -TERM "$bare_pid"; wait "$bare_pid" 2>/dev/null || true

# 2 and 3. The mode menu: its six lines (picture x 108..168, y 76 + 12 k, 8 rows high,
# three times that on the screen); the probe says which one is highlighted.
game_start menu.log "324 228 180 24 36 6"
tap m; tap m
sleep 10   # idle: the pacing sample
wc -l < menu.log > idle.count
python3 "$here/xtest_keys.py" x "$presses" 60 140 4 30 > presses.txt
sleep 0.5
game_stop
python3 - menu.log idle.count presses.txt <<'PY'
import statistics, sys
log = [l.split() for l in open(sys.argv[1])]
presents = [(int(l[0]), l[1], int(l[2]), int(l[3])) for l in log]
idle_end = int(open(sys.argv[2]).read())
idle = presents[max(1, idle_end - 540):idle_end]  # the last 9 s before the presses
intervals = [(b[0] - a[0]) / 1e6 for a, b in zip(idle, idle[1:])]
print("pacing_stddev_ms %.3f" % statistics.pstdev(intervals))
print("pacing_mean_ms %.3f" % statistics.mean(intervals))
print("pacing_unslept %d" % sum(1 for p in idle[1:] if p[2] == 0))
print("pacing_frames %d" % len(intervals))
print("wake_to_present_median_us %d" % statistics.median(p[3] for p in idle))
# Moves of the highlight with no key pressed: a press's move would be confused with them.
print("latency_idle_changes %d" % sum(1 for a, b in zip(idle, idle[1:]) if a[1] != b[1]))
latencies = []
missed = 0
j = 0
for t in (int(l) for l in open(sys.argv[3])):
    while j < len(presents) and presents[j][0] < t:
        j += 1
    if j == 0 or j >= len(presents):
        missed += 1
        continue
    before = presents[j - 1][1]
    k = j
    while k < len(presents) and presents[k][1] == before and presents[k][0] - t < 200e6:
        k += 1
    if k < len(presents) and presents[k][1] != before:
        latencies.append((presents[k][0] - t) / 1e6)
    else:
        missed += 1
latencies.sort()
def pct(p):
    return latencies[min(len(latencies) - 1, int(p / 100 * len(latencies)))]
print("latency_min_ms %.2f" % latencies[0])
print("latency_median_ms %.2f" % statistics.median(latencies))
print("latency_p99_ms %.2f" % pct(99))
print("latency_presses %d" % len(latencies))
print("latency_missed %d" % missed)
PY
