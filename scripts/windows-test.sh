#!/usr/bin/env bash
# Builds the Windows x64 program (scripts/windows-build.sh) and tests it:
#   1. the opt-in Linux build with the movie recorder (DRAVIK_MOVIE=ON) compiles;
#   2. under wine in a virtual X display, dravik.exe opens its window (a screenshot is
#      kept in build/windows/artifacts), quits on Esc with status 0 and leaves its save
#      and random-state files behind.
# Prints one line per check and a summary; exits non-zero when any check fails.
# Everything it starts (Xvfb, the wine server of its own prefix) it stops again.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${DRAVIK_WINDOWS_OUT:-$root/build}
jobs=${DRAVIK_JOBS:-$(nproc)}
build=$out/windows
run=$build/run
artifacts=$build/artifacts
start_seconds=${DRAVIK_WINE_START_SECONDS:-90}

results=()
failures=0
pass() { results+=("PASS  $*"); printf '[windows-test] PASS  %s\n' "$*"; }
fail() { results+=("FAIL  $*"); failures=$((failures + 1)); printf '[windows-test] FAIL  %s\n' "$*"; }
skip() { results+=("SKIP  $*"); printf '[windows-test] SKIP  %s\n' "$*"; }
say() { printf '[windows-test] %s\n' "$*"; }

summary() {
  printf '\n[windows-test] summary:\n'
  local r
  for r in "${results[@]}"; do printf '    %s\n' "$r"; done
  if [ "$failures" -gt 0 ]; then
    printf '[windows-test] %d check(s) failed; logs and screenshots in %s\n' "$failures" "$artifacts"
  else
    printf '[windows-test] all checks passed\n'
  fi
}

xvfb_pid=""
wine_started=""
cleanup() {
  if [ -n "$wine_started" ]; then
    WINEPREFIX=$WINEPREFIX timeout 20 wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

mkdir -p "$artifacts"

# --- the Windows build ------------------------------------------------------------------
if "$root/scripts/windows-build.sh"; then
  pass "cross-build for Windows x64"
else
  fail "cross-build for Windows x64 (see the messages above)"
fi

# --- the opt-in Linux build with the recorder -------------------------------------------
movie_build=$out/linux-movie
if cmake -S "$root" -B "$movie_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_MOVIE=ON \
      -DDRAVIK_TESTS=OFF -DDRAVIK_BENCHMARKS=OFF -DDRAVIK_CONTENT=OFF >"$artifacts/linux-movie-configure.log" 2>&1; then
  movie_targets=(dravik_movie)
  if cmake --build "$movie_build" --target help 2>/dev/null | grep -qx '\.\.\. dravik'; then
    movie_targets+=(dravik)
  fi
  if cmake --build "$movie_build" --target "${movie_targets[@]}" -j "$jobs" >"$artifacts/linux-movie-build.log" 2>&1; then
    pass "Linux build with the movie recorder (${movie_targets[*]})"
  else
    fail "Linux build with the movie recorder (${movie_targets[*]}); log: $artifacts/linux-movie-build.log"
    grep -E 'error' "$artifacts/linux-movie-build.log" | head -n 10 | sed 's/^/    /'
  fi
else
  fail "configuring the Linux build with the movie recorder; log: $artifacts/linux-movie-configure.log"
fi

# --- dravik.exe under wine --------------------------------------------------------------
if [ ! -f "$run/dravik.exe" ]; then
  if cmake --build "$build" --target help 2>/dev/null | grep -qx '\.\.\. dravik'; then
    fail "dravik.exe under wine: the program was not built"
  else
    skip "dravik.exe under wine: the build has no program yet"
  fi
  summary
  [ "$failures" -eq 0 ]
  exit
fi
if [ ! -f "$run/dravik.dat" ]; then
  fail "dravik.exe under wine: no dravik.dat in $run (build the Linux game first)"
  summary
  exit 1
fi

# A virtual display of our own, on the first free display number.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
if [ -z "$display" ]; then
  fail "no free X display number for Xvfb"
  summary
  exit 1
fi
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$artifacts/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 1 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.2
done
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  fail "Xvfb did not start on $DISPLAY; log: $artifacts/xvfb.log"
  summary
  exit 1
fi

# Wine with a prefix of its own under the build folder, quiet, without the optional
# .NET and HTML runtimes (their installers would ask questions).
export WINEPREFIX=$out/wine-prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_started=1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "creating the wine prefix $WINEPREFIX (first start)"
fi
if ! timeout 300 wineboot -i >"$artifacts/wineboot.log" 2>&1; then
  fail "wine could not set up its prefix; log: $artifacts/wineboot.log"
  summary
  exit 1
fi

# A fresh copy of the run folder, so the files the program writes are its own.
play=$build/wine-play
rm -rf "$play"
cp -r "$run" "$play"
rm -f "$play/dravik.sav" "$play/dravik.nv"

say "starting dravik.exe under wine on $DISPLAY"
(cd "$play" && exec timeout "$start_seconds" wine dravik.exe >"$artifacts/wine-stdout.log" 2>"$artifacts/wine-stderr.log") &
game_pid=$!

wid=""
for _ in $(seq 1 $((start_seconds * 2))); do
  wid=$(xdotool search --onlyvisible --name '^dravik$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.5
done

status=""
if [ -z "$wid" ]; then
  fail "dravik.exe opens a window captioned \"dravik\""
else
  pass "dravik.exe opens a window captioned \"dravik\""
  # Let the title come up after the loading, then keep a picture of it.
  sleep "${DRAVIK_WINE_TITLE_SECONDS:-4}"
  shot=$artifacts/title.png
  if import -window "$wid" "$shot" 2>"$artifacts/import.log"; then
    colours=$(convert "$shot" -format '%k' info: 2>/dev/null || echo 0)
    if [ "${colours:-0}" -gt 1 ]; then
      pass "the window shows a picture ($colours colours; $shot)"
    else
      fail "the window is blank ($shot)"
    fi
  else
    fail "screenshot of the window; log: $artifacts/import.log"
  fi
  xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
  xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
fi

# Esc on the title ends the program.
for _ in $(seq 1 60); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$game_pid" 2>/dev/null; then
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  fail "dravik.exe quits on Esc (still running 30 s after the key)"
else
  wait "$game_pid"
  status=$?
  if [ -n "$wid" ] && [ "$status" -eq 0 ]; then
    pass "dravik.exe quits on Esc with status 0"
  else
    fail "dravik.exe quits on Esc with status 0 (status $status)"
  fi
fi

for f in dravik.sav dravik.nv; do
  if [ -s "$play/$f" ]; then
    pass "dravik.exe wrote $f"
  else
    fail "dravik.exe wrote $f"
  fi
done
# SDL's main wrapper leaves the program's standard output and error in these files.
for f in stdout.txt stderr.txt; do
  [ -f "$play/$f" ] && cp "$play/$f" "$artifacts/dravik-$f"
done

summary
[ "$failures" -eq 0 ]
