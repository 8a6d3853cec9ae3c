#!/bin/sh
# The replay studio in the real game in a real X window (Xvfb): play a game with
# player 1's default keys until it is over, open its replay from the demo-file
# menu (F6, A), then pause (P), step ([ ]), seek (J L, Page Down, Home) and speed
# it up (5), taking screenshots of the timeline on the way. The paused picture
# must hold still, a step must change it, and Esc twice must quit with status 0.
# Usage: xvfb_studio.sh RUN_DIR ARTEFACT_DIR
# The X display is picked as the other window tests pick theirs (DRAVIK_XVFB_DISPLAYS).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_display.sh"
run_dir=$1
artefacts=$2
mkdir -p "$artefacts"
artefacts=$(cd "$artefacts" && pwd)
work=$(mktemp -d)
xvfb_pid=
trap 'stop_xvfb; rm -rf "$work"' EXIT
cp "$run_dir/dravik" "$run_dir/dravik.dat" "$run_dir/dravik.ini" "$here/xvfb_display.sh" "$work/"

cat > "$work/inside.sh" <<'INSIDE'
#!/bin/sh
set -u
artefacts=$1
. ./xvfb_display.sh
tap_rest=0.2
SDL_AUDIODRIVER=dummy ./dravik > game.log 2>&1 &
pid=$!
sleep 2
xdotool mousemove 480 360
shot() { import -window root "$artefacts/$1.png"; }
start_first_mode
play_to_game_over
tap F6  # the demo-file menu: the game just played is on line 0
sleep 0.5
tap m   # A plays it back on side 1
sleep 3
tap p   # pause
sleep 0.5
shot studio_paused
sleep 1
shot studio_paused_later
tap bracketright
tap bracketright
tap bracketright
shot studio_stepped
tap bracketleft
shot studio_stepped_back
tap l   # ten seconds on
sleep 0.3
shot studio_seeked
tap Next  # the next section start, or the end
sleep 0.3
shot studio_section
tap Home
tap p   # play on
tap 5   # speed 4
sleep 1.5
shot studio_speed4
tap 3
tap Escape
sleep 0.3
tap Escape
status=0
wait $pid || status=$?
cat game.log
exit $status
INSIDE

cd "$work"
start_xvfb 960x720x16 || { echo "no X display could be started"; exit 1; }
status=0
timeout 150 sh ./inside.sh "$artefacts" || status=$?
stop_xvfb
echo "dravik exited with status $status"
[ "$status" -eq 0 ] || exit 1
for f in studio_paused studio_paused_later studio_stepped studio_stepped_back studio_seeked studio_section studio_speed4; do
  if [ ! -s "$artefacts/$f.png" ]; then echo "no screenshot $f"; exit 1; fi
done
differing() { compare -metric AE "$artefacts/$1.png" "$artefacts/$2.png" null: 2>&1 || true; }
held=$(differing studio_paused studio_paused_later)
stepped=$(differing studio_paused studio_stepped)
echo "paused picture: $held pixels changed in a second; three steps on: $stepped pixels changed"
[ "$held" = "0" ] || { echo "the paused picture did not hold"; exit 1; }
[ "$stepped" != "0" ] || { echo "stepping did not change the picture"; exit 1; }
[ -s dravik.sav ] || { echo "dravik.sav was not written"; exit 1; }
echo "screenshots in $artefacts"
