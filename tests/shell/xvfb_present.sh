#!/bin/sh
# The present in the display's own format shows exactly what the 16-bit screen that SDL
# converted showed: on a 24-bit and on a 16-bit X screen, in each window size the game
# offers and in a full screen, a picture holding every RGB565 value is photographed
# once through the 16-bit screen and once through the game's present, and the two
# photographs must be equal pixel for pixel. On the 24-bit screen the game's present
# must really take the display's format (32 bits a pixel).
# Usage: xvfb_present.sh PRESENT_PROBE
set -eu
here=$(cd "$(dirname "$0")/../frontend" && pwd)
. "$here/xvfb_display.sh"
probe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
xvfb_pid=
probe_pid=
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  exit 1
}

# shot W H TYPE WAY OUT.png: the probe's picture photographed; its screen depth in depth_seen.
shot() {
  "$probe" "$1" "$2" "$3" "$4" 30 > probe.out 2> probe.err &
  probe_pid=$!
  tries=0
  while [ ! -s probe.out ] && [ $tries -lt 100 ]; do
    kill -0 "$probe_pid" 2>/dev/null || { cat probe.err; fail "the probe ended early"; }
    sleep 0.1
    tries=$((tries + 1))
  done
  # The picture is on the screen once a photograph shows all its colours (SDL 2 draws
  # its first pictures a little later than the classic library).
  tries=0
  while :; do
    sleep 0.3
    import -window root "$5"
    [ "$(convert "$5" -format "%k" info:)" -ge 65536 ] && break
    tries=$((tries + 1))
    [ $tries -lt 30 ] || break
  done
  kill "$probe_pid"
  wait "$probe_pid" 2>/dev/null || true
  probe_pid=
  ! grep -q "Error\[CApp" probe.err || fail "a copy of the picture failed: $(head -1 probe.err)"
  depth_seen=$(cut -d' ' -f1 probe.out)
}

for depth in 24 16; do
  while read -r screen w h type; do
    start_x "$screen" "$depth"
    shot "$w" "$h" "$type" sixteen before.png
    sixteen=$depth_seen
    shot "$w" "$h" "$type" display after.png
    own=$depth_seen
    stop_x
    [ "$sixteen" = 16 ] || fail "the 16-bit way opened a $sixteen-bit screen"
    if [ "$depth" = 24 ]; then want=32; else want=16; fi
    [ "$own" = "$want" ] || fail "on a $depth-bit display the game opened a $own-bit screen, not $want"
    colours=$(convert after.png -format "%k" info:)
    [ "$colours" -ge 65536 ] || fail "the photograph shows $colours colours, not every one of the picture's"
    differ=$(compare -metric AE before.png after.png null: 2>&1 || true)
    [ "$differ" = "0" ] || fail "$depth-bit display, ${w}x${h} type $type: $differ pixels differ"
    echo "ok $depth-bit display ${w}x${h} type $type: $own-bit screen, same picture"
  done <<'CASES'
320x240 320 240 0
640x480 640 480 0
960x720 960 720 0
1280x720 1280 720 0
1920x1080 1920 1080 1
1920x1080 320 240 2
CASES
done
echo "the present shows the same picture in the display's format"
