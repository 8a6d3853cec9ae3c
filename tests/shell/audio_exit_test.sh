#!/bin/sh
# The game ends cleanly with its audio thread running, on every way out: Esc at the
# title, SIGINT and SIGTERM (the same quit request a window close gives), a start that
# fails before the game exists, and a device that cannot be opened. Each run starts the
# real game in an X window (Xvfb), takes it to the mode menu, where the menu music loops
# and the menu sounds play through SDL's audio thread, then takes the way out. Built
# with a sanitizer, any report fails the run: the audio thread must never mix from a
# bank that is being destroyed.
# Usage: audio_exit_test.sh GAME PACK
# The X display comes from xvfb_display.sh (DRAVIK_XVFB_DISPLAYS="FIRST-LAST" sets the range).
set -eu
game=$1
pack=$2
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../frontend/lsan_x11.supp"
export LSAN_OPTIONS
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A small archive: a looping menu music and the menu's sounds, noise-like codes.
cd "$work"
cp "$game" ./dravik
awk 'BEGIN { srand(7); for (i = 0; i < 40000; i++) printf "%c", 32 + int(rand() * 200) }' > music
awk 'BEGIN { srand(9); for (i = 0; i < 4000; i++) printf "%c", 32 + int(rand() * 200) }' > blip
printf 'SND_MENU music 2000 1\nSND_SE_DECISION blip 0 0\nSND_SE_SELECT blip 0 0\nSND_SE_ROUND blip 0 0\n' > manifest
"$pack" build dravik.dat manifest >/dev/null

. "$here/../frontend/xvfb_display.sh"
# An X server on a display of our own.
start_xvfb 320x240x16 || { echo "no X display could be started" >&2; exit 1; }

tap() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep 0.2; }

failures=0
# run WAY [AUDIO_DRIVER]: starts the game, plays the menu sounds, takes WAY out.
run() {
  way=$1
  driver=${2:-dummy}
  rm -f dravik.nv game.log
  # A shell starts background commands with SIGINT ignored, and SDL leaves an ignored
  # signal alone: restore the default first, as a terminal's Ctrl+C would find it.
  SDL_AUDIODRIVER=$driver perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or exit 98' ./dravik > game.log 2>&1 &
  pid=$!
  # Wait for the window, then point at it: keys go to the window under the pointer.
  for _ in $(seq 200); do
    xdotool search --name . >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  xdotool mousemove 160 120
  tap m  # leave the title (player 1's A)
  tap m  # join: the mode menu, its music and the decision sound
  tap x  # down the menu: the select sound
  tap s
  sleep 1
  case $way in
    esc) tap Escape; sleep 0.5; tap Escape ;;  # back to the title, then quit
    sigint) kill -INT "$pid" ;;
    sigterm) kill -TERM "$pid" ;;
  esac
  status=0
  i=0
  while kill -0 "$pid" 2>/dev/null && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "FAIL $way ($driver): the game did not end" >&2
    failures=$((failures + 1))
  fi
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error" game.log || [ ! -s dravik.nv ]; then
    echo "FAIL $way ($driver): status $status" >&2
    cat game.log >&2
    failures=$((failures + 1))
  else
    echo "ok   $way ($driver)"
  fi
}

run esc
run sigint
run sigterm
# A device that cannot be opened: the game runs silent and still ends cleanly.
run sigterm no-such-driver

# A start that fails before the game exists (no archive): status 1, and no report.
mv dravik.dat away.dat
status=0
SDL_AUDIODRIVER=dummy ./dravik > game.log 2>&1 || status=$?
if [ "$status" -ne 1 ] || grep -q "Sanitizer\|runtime error" game.log; then
  echo "FAIL failed start: status $status" >&2
  cat game.log >&2
  failures=$((failures + 1))
else
  echo "ok   failed start"
fi

[ "$failures" -eq 0 ]
