#!/bin/sh
# The Debian package as a player gets it: cpack makes it, dpkg-deb shows its files and
# dependencies, lintian finds no error in it. Unpacked into a temporary root, its
# launcher starts the game under Xvfb with a fresh HOME from a folder that holds no
# archive: the title shows with the window icon, a game played to its end is stored in
# $HOME/.local/share/dravik, a second start keeps the save and the player's ini, and
# dravik-replay run from another folder lists the stored game.
# Paths carry blanks, quotes and a dollar sign, as a player's folders may.
# Usage: deb_test.sh BUILD_DIR [BINDIR]   (BINDIR: the commands' folder under the prefix, games unless set)
# The X display comes from xvfb_display.sh (DRAVIK_XVFB_DISPLAYS="FIRST-LAST" sets the range).
set -eu
build=$1
bindir=${2:-games}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

# --- the package ----------------------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/dravik_*.deb)
info=$(dpkg-deb --info "$deb")
depends=$(printf '%s\n' "$info" | sed -n 's/^ Depends: //p')
for want in libsdl1.2debian zlib1g; do
  printf '%s\n' "$depends" | grep -q "$want" || fail "Depends has no $want: $depends"
done
# Runtime libraries only: no development package, no library the game does not load.
printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | while read -r pkg; do
  case $pkg in
    libc6 | libgcc-s1 | libstdc++6 | libsdl1.2debian | zlib1g) ;;
    *) echo "FAIL unexpected dependency $pkg" >&2; exit 1 ;;
  esac
done || failures=$((failures + 1))
printf '%s\n' "$info" | grep -q '^ Suggests: ffmpeg' || fail "ffmpeg is not suggested"
printf '%s\n' "$info" | grep -q '^ Section: games' || fail "the package is not in section games"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in "./usr/$bindir/dravik" "./usr/$bindir/dravik-replay" ./usr/libexec/dravik/dravik \
         ./usr/share/games/dravik/dravik.dat ./usr/share/applications/org.dravik.dravik.desktop \
         ./usr/share/icons/hicolor/256x256/apps/dravik.png ./usr/share/metainfo/org.dravik.dravik.metainfo.xml \
         ./usr/share/man/man6/dravik.6.gz; do
  printf '%s\n' "$contents" | grep -qx "$f" || fail "the package holds no $f"
done
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E:' "$work/lintian.log"; then
  grep '^E:' "$work/lintian.log" >&2
  fail "lintian reports errors"
else
  ok "package $(basename "$deb"): dependencies, files, lintian without errors"
fi

# --- the unpacked package, played -----------------------------------------------------
root="$work/root 'of' \$it"
dpkg-deb -x "$deb" "$root"
export HOME="$work/home of \"a\" player"
mkdir -p "$HOME"
unset XDG_DATA_HOME DRAVIK_HOME
player=$HOME/.local/share/dravik
elsewhere="$work/no archive here"
mkdir -p "$elsewhere"

here=$here/../frontend
. "$here/xvfb_display.sh"
start_xvfb 1024x768x24 || { echo "no X display could be started" >&2; exit 1; }

# start: runs the launcher from the folder without an archive; the window's id.
start() {
  (cd "$elsewhere" && SDL_AUDIODRIVER=dummy exec "$root/usr/$bindir/dravik") >"$work/game.log" 2>&1 &
  game_pid=$!
  wid=
  for _ in $(seq 100); do
    wid=$(xdotool search --name '^dravik$' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$wid" ] || { cat "$work/game.log" >&2; echo "FAIL the launcher opened no window" >&2; exit 1; }
  sleep 1
  xdotool mousemove --window "$wid" 100 100
}
# finish: Esc to the title, Esc to quit; the game's exit status.
finish() {
  tap Escape
  sleep 0.5
  tap Escape
  i=0
  while kill -0 "$game_pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  status=0
  wait "$game_pid" || status=$?
  game_pid=
  return "$status"
}

start
import -window "$wid" "$work/title.png"
colours=$(convert "$work/title.png" -format '%k' info:)
[ "$colours" -gt 16 ] && ok "the title shows ($colours colours)" || fail "the window is blank ($colours colours)"
xprop -id "$wid" WM_HINTS | grep -q 'icon' && ok "the window has its icon" || fail "no window icon: $(xprop -id "$wid" WM_HINTS)"
# One game of the first mode, player 1's keys (M is A, X is down): soft drops to the top
# (about 12 s).
tap_rest=0.4
tap m
tap m
tap m
[ -n "${DRAVIK_PACKAGE_SHOTS:-}" ] && import -window "$wid" "$DRAVIK_PACKAGE_SHOTS/play.png"
xdotool keydown x
sleep "${DRAVIK_PACKAGE_PLAY_SECONDS:-14}"
xdotool keyup x
# The well empties for four seconds after the top-out; the game is stored after that.
sleep 5
[ -n "${DRAVIK_PACKAGE_SHOTS:-}" ] && import -window "$wid" "$DRAVIK_PACKAGE_SHOTS/after-play.png"
finish || fail "the first run ended with status $?"
for f in dravik.sav dravik.nv dravik.ini; do
  [ -s "$player/$f" ] || fail "no $f in the player's folder ($(ls -A "$player" | tr '\n' ' '); $(cat "$work/game.log"))"
done
[ -L "$player/dravik.dat" ] || fail "the archive is not linked into the player's folder"
[ ! -e "$elsewhere/dravik.sav" ] || fail "the save landed in the current folder"
cmp -s "$player/dravik.ini" "$root/usr/share/games/dravik/dravik.ini" || fail "the sample ini was not copied"
listed=$(cd / && "$root/usr/$bindir/dravik-replay" list "$player/dravik.sav")
records=$(printf '%s\n' "$listed" | grep -c '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' || true)
[ "$records" -ge 1 ] && ok "a played game is stored in the player's folder and listed" \
  || fail "dravik-replay lists no stored game: $listed"

# A second start keeps the save and the player's own ini.
cp "$player/dravik.sav" "$work/first.sav"
printf '# the player was here\n' >>"$player/dravik.ini"
cp "$player/dravik.ini" "$work/first.ini"
start
finish || fail "the second run ended with status $?"
cmp -s "$player/dravik.ini" "$work/first.ini" || fail "the second start changed the player's ini"
again=$(cd "$elsewhere" && "$root/usr/$bindir/dravik-replay" list "$player/dravik.sav")
[ "$again" = "$listed" ] && ok "a second start keeps the save and the ini" || fail "the second start lost the stored game"

# dravik-replay's frame finds the archive through the player's folder.
(cd "$elsewhere" && "$root/usr/$bindir/dravik-replay" frame "$player/dravik.sav" 0 30 "$work/frame.png") >"$work/frame.log" 2>&1 \
  && ok "dravik-replay frame finds the archive from a folder without one" \
  || { cat "$work/frame.log" >&2; fail "dravik-replay frame from a folder without an archive"; }

[ "$failures" -eq 0 ]
