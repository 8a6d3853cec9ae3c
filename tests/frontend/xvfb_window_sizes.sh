#!/bin/sh
# The real game in real X windows (Xvfb) of several sizes and a full screen: the title
# fills the picture area (many colours), the bands around it are black, nothing is
# printed about failed copies, and 640 x 480, 640 x 480 with an offset and 640 x 512
# show exactly the picture a 320 x 240 window shows, doubled. Then a burst of several
# hundred mouse motions is queued and SIGTERM must still end the game at once, with
# the save archive and the random state written; and so must a request to close the
# window (the one a window manager's close button sends) behind such a burst.
# The archive is packed with the still background picture, so the title screen settles
# on one picture that every size can be compared with; the run folder's splash is shown
# while it loads (it must not stay in the bands).
# Usage: xvfb_window_sizes.sh RUN_DIR CONTENT PACK ARTEFACT_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_display.sh"
run_dir=$1
content=$2
pack=$3
artefacts=$4
mkdir -p "$artefacts"
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$content" stage "$work/stage" --with-bg-data > /dev/null
"$pack" build "$work/dravik.dat" "$work/stage/manifest.txt" > /dev/null
rm -rf "$work/stage"
cp "$run_dir/dravik" "$run_dir/dravik.bmp" "$work/"
cd "$work"

fail() {
  echo "FAIL: $*"
  exit 1
}

# start_x WxH: an X server with a screen of that size (24-bit), in DISPLAY.
start_x() {
  xvfb_log=xvfb.log
  start_xvfb "${1}x24" || fail "Xvfb did not start"
}

stop_x() {
  stop_xvfb
}

# start_game INI: the game in this folder with that dravik.ini, no saves from before.
start_game() {
  printf "$1" > dravik.ini
  rm -f dravik.sav dravik.nv
  SDL_AUDIODRIVER=dummy ./dravik > game.out 2> game.err &
  game_pid=$!
}

# stop_game: SIGTERM; the game must end with status 0.
stop_game() {
  kill -TERM "$game_pid"
  status=0
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" -eq 0 ] || fail "dravik ended with status $status"
}

colours() { convert "$1" -format "%k" info:; }

# settled_shot OUT.png CROP: waits until the picture area shows many colours and two
# screenshots half a second apart are the same (the title has faded in), at most 60 s.
settled_shot() {
  tries=0
  import -window root prev.png
  while [ $tries -lt 120 ]; do
    sleep 0.5
    kill -0 "$game_pid" 2>/dev/null || { cat game.err; fail "dravik ended early"; }
    import -window root "$1"
    if [ "$(compare -metric AE prev.png "$1" null: 2>&1 || true)" = "0" ] &&
       [ "$(convert "$1" -crop "$2" +repage -format "%k" info:)" -ge 100 ]; then
      return 0
    fi
    mv "$1" prev.png
    tries=$((tries + 1))
  done
  fail "the title did not settle in $2"
}

# black_bands SHOT WxH X Y W H: every pixel outside the picture rectangle is black.
black_bands() {
  convert "$1" -fill black -draw "rectangle $3,$4 $(($3 + $5 - 1)),$(($4 + $6 - 1))" -format "%[fx:maxima]" info: > level.txt
  [ "$(cat level.txt)" = "0" ] || fail "the bands around the picture are not black in $1"
}

no_copy_errors() {
  if grep -q "Error\[CApp" game.err; then head -3 game.err; fail "a copy of the picture failed"; fi
}

# The reference: the 320 x 240 window, a plain copy of the picture, doubled.
start_x 320x240
start_game ""
settled_shot reference320.png 320x240+0+0
stop_game
stop_x
convert reference320.png -sample 200% reference640.png
cp reference320.png "$artefacts/"

# Screen, configuration, picture rectangle, and whether it must equal the doubled
# reference (a whole factor of 4 must equal it quadrupled).
while read -r screen ini x y w h same; do
  name=$(printf '%s' "$screen-$ini" | tr -c 'a-z0-9' '_')
  start_x "$screen"
  start_game "$ini"
  settled_shot "$name.png" "${w}x${h}+${x}+${y}"
  no_copy_errors
  black_bands "$name.png" "$screen" "$x" "$y" "$w" "$h"
  convert "$name.png" -crop "${w}x${h}+${x}+${y}" +repage picture.png
  case $same in
    2) reference=reference640.png ;;
    4) convert reference320.png -sample 400% reference1280.png; reference=reference1280.png ;;
    *) reference= ;;
  esac
  if [ -n "$reference" ]; then
    differ=$(compare -metric AE picture.png "$reference" null: 2>&1 || true)
    [ "$differ" = "0" ] || fail "$name: $differ pixels differ from the 320 x 240 picture stretched"
  fi
  stop_game
  stop_x
  cp "$name.png" "$artefacts/"
  printf 'ok %s %s: picture %sx%s at %s,%s, %s colours, bands black\n' "$screen" "$ini" "$w" "$h" "$x" "$y" \
    "$(colours picture.png)"
done <<'CASES'
640x480 width=640\nheight=480\n 0 0 640 480 2
640x480 width=640\nheight=480\noffset=16\n 0 0 640 480 2
640x512 width=640\nheight=512\n 0 16 640 480 2
1280x720 width=1280\nheight=720\n 160 0 960 720 -
1920x1080 width=1920\nheight=1080\ntype=1\n 320 60 1280 960 4
CASES

# Quitting behind a burst of queued events. A game is played to its end first (down
# held: the stack tops out), so the save archive has a record to write on the way out.
start_x 640x480
start_game "width=640\nheight=480\n"
settled_shot before-burst.png 640x480+0+0
xdotool mousemove 320 240
tap m   # leave the title
tap m   # join: mode menu
tap m   # the first mode starts at once
sleep 2
xdotool keydown x
sleep 12
xdotool keyup x
sleep 6 # the end sequence, then GAME OVER stores the replay
# burst: queues several hundred mouse motions at once.
burst() {
  motions=""
  i=0
  while [ $i -lt 400 ]; do
    motions="$motions mousemove $((i % 600 + 10)) $((i % 400 + 10))"
    i=$((i + 1))
  done
  xdotool $motions
}
burst
start=$(date +%s%N)
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
end=$(date +%s%N)
game_pid=
stop_x
elapsed=$(((end - start) / 1000000))
echo "SIGTERM after 400 queued mouse motions: ended in $elapsed ms with status $status"
[ "$status" -eq 0 ] || fail "dravik ended with status $status"
# One event a frame would take more than two seconds to reach the request.
[ "$elapsed" -lt 1000 ] || fail "the quit request waited $elapsed ms behind the queued motions"
[ -s dravik.sav ] || fail "dravik.sav was not written"
[ "$(wc -c < dravik.nv)" -eq 16 ] || fail "dravik.nv was not written"
no_copy_errors

start_x 640x480
start_game "width=640\nheight=480\n"
settled_shot before-close.png 640x480+0+0
window=$(xdotool search --name '^dravik$' | head -1)
[ -n "$window" ] || fail "no window captioned dravik"
burst
elapsed=$(python3 "$here/close_window.py" "$window" "$game_pid")
status=0
wait "$game_pid" || status=$?
game_pid=
stop_x
echo "window closed after 400 queued mouse motions: ended in $elapsed ms with status $status"
[ "$status" -eq 0 ] || fail "dravik ended with status $status"
[ "$elapsed" -lt 1000 ] || fail "the close request waited $elapsed ms behind the queued motions"
[ "$(wc -c < dravik.nv)" -eq 16 ] || fail "dravik.nv was not written"
echo "all window sizes show the title; quit at once"
