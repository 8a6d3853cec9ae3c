#!/bin/sh
# dravik-replay frame draws what the game shows: the real game in a real X window
# (Xvfb) plays a short game with player 1's keys, opens its replay from the demo-file
# menu, lets it play a second and pauses it, and a screenshot is taken. The window's
# picture is brought back to 320 x 240 by taking the middle pixel of each 3 x 3 (the
# game's stretch repeats SDL's, which starts each pixel's run one column late), and the
# 5-6-5 colours, widened to 8 bits differently by X and by the tool, count as changed
# only past that rounding. The movie of the replay's first 4 s (`render`) must hold
# that very picture, the whole of it below the studio's line, play field included; and
# `frame` at that frame must draw it too. Once with the run folder's dravik.ini and once
# with bg_brightness=7, each in its own folder as the game reads it; the picture drawn
# with the one must not pass for the other's.
# Usage: xvfb_frame_match.sh RUN_DIR DRAVIK_REPLAY ARTEFACT_DIR
# The X display is picked as the other window tests pick theirs (DRAVIK_XVFB_DISPLAYS).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_display.sh"
run_dir=$1
tool=$2
artefacts=$3
mkdir -p "$artefacts"
artefacts=$(cd "$artefacts" && pwd)
work=$(mktemp -d)
xvfb_pid=
trap 'stop_xvfb; rm -rf "$work"' EXIT

cat > "$work/inside.sh" <<'INSIDE'
#!/bin/sh
# inside.sh play|watch SHOT: plays a game first (play), then pauses its replay.
set -u
. ./xvfb_display.sh
tap_rest=0.2
SDL_AUDIODRIVER=dummy ./dravik > game.log 2>&1 &
pid=$!
sleep 2
xdotool mousemove 480 360
if [ "$1" = play ]; then
  start_first_mode
  play_to_game_over
else
  tap m   # leave the title
fi
tap F6    # the demo-file menu: the game played is on line 0
sleep 0.5
tap m     # A plays it back on side 1
sleep 1
tap p     # pause: the picture holds
sleep 0.5
import -window root "$2"
tap Escape
sleep 0.3
tap Escape
status=0
wait $pid || status=$?
cat game.log
exit $status
INSIDE

# run FOLDER MODE SHOT ATTEMPT: the game in FOLDER under a fresh X server.
run() {
  status=0
  start_xvfb 960x720x16 || { echo "no X display could be started"; exit 1; }
  (cd "$1" && timeout 150 sh ../inside.sh "$2" "$3") || status=$?
  stop_xvfb
  [ "$status" -eq 0 ] || { echo "dravik exited with status $status"; exit 1; }
}

# Two 320 x 240 pictures below the studio's line (its 12 rows, on a band of 16 with
# the run folder's hints=1).
differing() {
  compare -metric AE -fuzz 3% "$1" "$2" -crop 320x224+0+16 null: 2>&1 || true
}

mkdir "$work/plain" "$work/bright"
for d in plain bright; do
  cp "$run_dir/dravik" "$run_dir/dravik.dat" "$run_dir/dravik.ini" "$here/xvfb_display.sh" "$work/$d/"
done
sed -i 's/^bg_brightness=.*/bg_brightness=7/' "$work/bright/dravik.ini"
grep -q '^bg_brightness=7$' "$work/bright/dravik.ini" || { echo "no bg_brightness line to change"; exit 1; }

run "$work/plain" play "$artefacts/game_plain.png" 1
[ -s "$work/plain/dravik.sav" ] || { echo "dravik.sav was not written"; exit 1; }
cp "$work/plain/dravik.sav" "$work/bright/"
run "$work/bright" watch "$artefacts/game_bright.png" 2

for d in plain bright; do
  cd "$work/$d"
  convert "$artefacts/game_$d.png" -sample 320x240 game.png
  "$tool" render dravik.sav 0 first.avi --to 240 > /dev/null 2>&1
  mkdir movie
  ffmpeg -v error -i first.avi movie/%03d.png
  found=-1
  for picture in movie/*.png; do
    if [ "$(differing game.png "$picture")" = "0" ]; then
      found=$(( $(basename "$picture" .png | sed 's/^0*//') - 1 ))  # ffmpeg counts from 1
      break
    fi
  done
  [ "$found" -ge 0 ] || { echo "no picture of the movie ($d) is the game's"; exit 1; }
  "$tool" frame dravik.sav 0 "$found" "$artefacts/frame_$d.png"
  drawn=$(differing game.png "$artefacts/frame_$d.png")
  echo "$d: the game's paused picture is movie frame $found; frame draws it with $drawn pixels differing"
  [ "$drawn" = "0" ] || { echo "frame does not draw what the game shows ($d)"; exit 1; }
  eval "found_$d=$found"
done
# The same frame drawn with the run folder's dravik.ini is not the bg_brightness=7 picture.
cd "$work/plain"
"$tool" frame dravik.sav 0 "$found_bright" "$artefacts/frame_plain_at_bright.png" > /dev/null
crossed=$(differing "$work/bright/game.png" "$artefacts/frame_plain_at_bright.png")
echo "the game's picture with bg_brightness=7 against frame's with the run folder's dravik.ini: $crossed pixels differ"
[ "$crossed" -gt 500 ] || { echo "frame does not follow bg_brightness"; exit 1; }
echo "screenshots in $artefacts"
