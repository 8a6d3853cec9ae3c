#!/bin/sh
# The settings screen in the real game in a real X window (Xvfb). First run: F10,
# player 1's left row, keypad 1 (player 2's A: refused), then the Left arrow, F10
# leaves; dravik.ini must be the file as it was, byte for byte, with one line
# player1_left=Left added. Second run: the Left arrow steers player 1's pieces
# (they pile up against the left wall), and over the waiting game on the title
# Esc, Esc after three seconds does not quit, a second Esc at once does. Third
# run, as a user who cannot write the folder: a change made on the screen cannot
# be saved, and dravik.ini stays as it was.
# Usage: xvfb_settings.sh RUN_DIR ARTEFACT_DIR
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
chmod 755 "$work"
cp "$run_dir/dravik" "$run_dir/dravik.dat" "$here/xvfb_display.sh" "$work/"
# A sanitizer build's leak suppressions, where the third run's other user can read them.
if [ -f "$here/lsan_x11.supp" ]; then
  cp "$here/lsan_x11.supp" "$work/" && chmod 644 "$work/lsan_x11.supp"
  LSAN_OPTIONS=$(printf '%s' "${LSAN_OPTIONS:-}" | sed "s|suppressions=[^:]*|suppressions=$work/lsan_x11.supp|")
  export LSAN_OPTIONS
fi
# The sample settings, a remark, a key the game does not know, and player 2 on the
# keypad so that the Left arrow is free for player 1.
{
  cat "$run_dir/dravik.ini"
  printf '# my own remark, kept\n'
  printf 'player2_up=Keypad 8\nplayer2_down=Keypad 5\nplayer2_left=Keypad 4\nplayer2_right=Keypad 6\n'
  printf 'unknown_key=kept as it is\n'
} > "$work/dravik.ini"
cp "$work/dravik.ini" "$work/ini.before"

cat > "$work/inside.sh" <<'INSIDE'
#!/bin/sh
set -u
artefacts=$1
. ./xvfb_display.sh
shot() { import -window root "$artefacts/$1.png"; }
start() {
  SDL_AUDIODRIVER=dummy ./dravik > "game$1.log" 2>&1 &
  pid=$!
  sleep 2
  xdotool mousemove 480 360
}

# 1: bind player 1's left to the Left arrow.
start 1
tap F10
tap x      # 1P DOWN
tap x      # 1P LEFT
tap m      # wait for the key
tap KP_1   # player 2's A: refused, still waiting
shot settings_refused
tap Left
shot settings_bound
tap F10    # leave: dravik.ini is written
tap Escape # no game waits: Esc on the title quits
status=0
wait $pid || status=$?
[ $status -eq 0 ] || { echo "first run ended with $status"; exit 1; }
cp dravik.ini ini.after

# 2: the Left arrow moves the piece; Esc twice over the waiting game.
start 2
tap m; tap m; tap m   # title, join, the first mode
sleep 2.5             # READY, GO
tap_rest=0.04
i=0
while [ $i -lt 6 ]; do
  j=0
  while [ $j -lt 6 ]; do tap Left; j=$((j + 1)); done
  tap s   # up: the piece drops at once
  tap x   # down: it locks
  sleep 0.7
  i=$((i + 1))
done
tap_rest=0.15
shot moved_left
tap Escape   # the title over the waiting game
tap Escape   # asks again
shot quit_asked
sleep 3
tap Escape   # three seconds later: asks again, does not quit
sleep 0.5
kill -0 $pid 2>/dev/null || { echo "Esc after three seconds quit"; exit 1; }
tap Escape   # within two seconds: quits
status=0
wait $pid || status=$?
[ $status -eq 0 ] || { echo "second run ended with $status"; exit 1; }

# 3: a folder the game cannot write to: as root, the game runs as nobody in a
# folder of root's; as anyone else, in a folder without write permission.
cp dravik.ini ini.readonly
# The server of this run takes any local client; a server with an authority file of
# its own (xvfb-run's) needs that file readable by the other user.
if [ -n "${XAUTHORITY:-}" ]; then cp "$XAUTHORITY" xauth; else : > xauth; fi
chmod 644 xauth dravik.ini
if [ "$(id -u)" = 0 ]; then
  runas="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
  runas=""
  chmod 555 .
fi
XAUTHORITY=$PWD/xauth SDL_AUDIODRIVER=dummy $runas ./dravik > "$artefacts/game3.log" 2>&1 &
pid=$!
sleep 2
xdotool mousemove 480 360
tap F10
tap s      # up from the first row: BLOCK MARKS
tap s      # TITLE HINTS
tap m      # hints off
tap F10    # leave: the file cannot be written
sleep 0.2
shot settings_not_saved
sleep 0.5
kill -0 $pid 2>/dev/null || { echo "the game ended when its settings could not be saved"; exit 1; }
tap Escape
status=0
wait $pid || status=$?
chmod 755 .
[ $status -eq 0 ] || { echo "third run ended with $status"; exit 1; }
exit 0
INSIDE

cd "$work"
status=0
start_xvfb 960x720x16 || { echo "no X display could be started"; exit 1; }
timeout 200 sh ./inside.sh "$artefacts" || status=$?
stop_xvfb
for log in game1.log game2.log "$artefacts/game3.log"; do [ -f "$log" ] && { echo "== $log"; cat "$log"; }; done
[ "$status" -eq 0 ] || { echo "the runs failed ($status)"; exit 1; }

# The file as it was, with the binding added and nothing else changed.
{ cat ini.before; printf 'player1_left=Left\n'; } > ini.expected
cmp ini.expected ini.after || { echo "dravik.ini changed beyond the binding:"; diff ini.expected ini.after || true; exit 1; }
echo "dravik.ini kept every line and gained player1_left=Left"

# The pieces lie against the left wall: the well's three left columns are far
# brighter than its three right ones (side 1 centred at x 88, 3x: cells from 288).
mean() { convert "$artefacts/moved_left.png" -crop "$1" -colorspace Gray -format "%[fx:mean]" info:; }
left=$(mean 72x480+288+120)
right=$(mean 72x480+456+120)
echo "well brightness: left columns $left, right columns $right"
awk -v l="$left" -v r="$right" 'BEGIN { exit !(l > r + 0.05) }' || { echo "Left did not move the pieces"; exit 1; }

cmp ini.readonly dravik.ini || { echo "dravik.ini changed although the folder refused it"; exit 1; }
[ ! -e dravik.ini.tmp ] || { echo "a dravik.ini.tmp was left behind"; exit 1; }
echo "read-only folder: dravik.ini unchanged, nothing left behind"
echo "screenshots in $artefacts"
