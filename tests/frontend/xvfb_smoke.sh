#!/bin/sh
# Smoke test of the real game in a real X window (Xvfb): start it from a copy of
# the run folder, start a game with the default keys of player 1 and drop pieces
# until it is over, take a screenshot, then Esc twice must quit with status 0
# and leave dravik.sav and dravik.nv behind. F5 and F4 on the title start and
# stop a movie: a game built with the recorder (MOVIE 1) leaves movie.avi behind,
# one without it (MOVIE 0) ignores the keys.
# Usage: xvfb_smoke.sh RUN_DIR ARTEFACT_DIR MOVIE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_display.sh"
run_dir=$1
artefacts=$2
movie=${3:-0}
mkdir -p "$artefacts"
work=$(mktemp -d)
xvfb_pid=
trap 'stop_xvfb; rm -rf "$work"' EXIT
cp "$run_dir/dravik" "$run_dir/dravik.dat" "$run_dir/dravik.ini" "$work/"
[ -f "$run_dir/dravik.bmp" ] && cp "$run_dir/dravik.bmp" "$work/"
cp "$here/xvfb_display.sh" "$work/"

cat > "$work/inside.sh" <<'INSIDE'
#!/bin/sh
set -u
artefacts=$1
. ./xvfb_display.sh
SDL_AUDIODRIVER=dummy ./dravik > game.log 2>&1 &
pid=$!
# XTEST keys go to the window under the pointer (no window manager runs).
sleep 2
xdotool mousemove 160 120
# A movie of the title only: no game frames, so the loop keeps its pace.
tap F5
sleep 0.3
tap F4
start_first_mode
# Drop pieces until the well is full.
i=0
while [ $i -lt 30 ]; do
  drop_piece $i
  i=$((i + 1))
  # The frame-rate line (F9) shows in the screenshot.
  [ $i -eq 7 ] && tap F9
  [ $i -eq 8 ] && import -window root "$artefacts/xvfb_smoke.png"
done
sleep 6 # the end sequence and GAME OVER store the replay
tap Escape
sleep 0.3
tap Escape
status=0
wait $pid || status=$?
cat game.log
exit $status
INSIDE

cd "$work"
# An X server of our own for each try; a run that hangs, or where the game found no
# X server, is cut off and retried on a fresh one.
attempt=0
while :; do
  start_xvfb 960x720x16 || { echo "no X display could be started"; exit 1; }
  status=0
  timeout 150 sh ./inside.sh "$artefacts" || status=$?
  stop_xvfb
  attempt=$((attempt + 1))
  if [ "$status" -ne 0 ] && [ $attempt -lt 3 ] &&
     { [ "$status" -eq 124 ] || grep -q "open X11 display" game.log 2>/dev/null; }; then
    rm -f dravik.sav dravik.nv movie.avi
    continue
  fi
  break
done
echo "dravik exited with status $status"
[ "$status" -eq 0 ] || exit 1
for f in dravik.sav dravik.nv; do
  if [ ! -s "$f" ]; then echo "$f was not written"; exit 1; fi
done
if [ "$movie" -eq 1 ] && [ ! -s movie.avi ]; then echo "F5 and F4 did not leave a movie.avi"; exit 1; fi
if [ "$movie" -eq 0 ] && [ -e movie.avi ]; then echo "a build without the recorder wrote movie.avi"; exit 1; fi
cp dravik.sav "$artefacts/"
echo "dravik.sav ($(wc -c < dravik.sav) bytes) and dravik.nv written; screenshot in $artefacts/xvfb_smoke.png"
