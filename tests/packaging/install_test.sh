#!/bin/sh
# cmake --install into a temporary DESTDIR: every file of the installation is there,
# the icons have their sizes, and the desktop entry and the AppStream metadata pass
# their validators.
# Usage: install_test.sh BUILD_DIR [BINDIR]   (BINDIR: the commands' folder under the prefix, games unless set)
set -eu
build=$1
bindir=${2:-games}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dest="$work/dest dir"

DESTDIR=$dest cmake --install "$build" --prefix /usr >"$work/install.log"
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

for f in "$bindir/dravik" "$bindir/dravik-replay" "$bindir/dravik-replay-movie" "$bindir/dravik-pad" "$bindir/dravik-pack" \
         libexec/dravik/dravik; do
  [ -x "$dest/usr/$f" ] || fail "no program usr/$f"
done
for f in dravik.dat dravik.bmp dravik.ini dravik-icon.bmp; do
  [ -s "$dest/usr/share/games/dravik/$f" ] || fail "no data file $f"
done
for f in applications/org.dravik.dravik.desktop metainfo/org.dravik.dravik.metainfo.xml \
         man/man6/dravik.6.gz man/man1/dravik-replay.1.gz doc/dravik/copyright doc/dravik/changelog.gz; do
  [ -s "$dest/usr/share/$f" ] || fail "no usr/share/$f"
done
for page in man/man6/dravik.6.gz man/man1/dravik-replay.1.gz doc/dravik/changelog.gz; do
  gzip -t "$dest/usr/share/$page" 2>/dev/null || fail "usr/share/$page is no gzip file"
done
# Every page formats without a complaint of the formatter (a page that only points to
# another one is read where it points).
for page in "$dest"/usr/share/man/man*/*.gz; do
  if zcat "$page" | grep -q '^\.so '; then
    target=$dest/usr/share/man/$(zcat "$page" | sed -n 's/^\.so //p').gz
    [ -f "$target" ] || fail "$(basename "$page") points to a page that is not installed"
    continue
  fi
  warnings=$(zcat "$page" | MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
for size in 16 32 48 64 128 256; do
  icon=$dest/usr/share/icons/hicolor/${size}x$size/apps/dravik.png
  if ! file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA"; then
    fail "icon ${size}x$size: $(file "$icon")"
  fi
done
# The installed game is the one the build made, the launcher is a script.
cmp -s "$build/run/dravik" "$dest/usr/libexec/dravik/dravik" || fail "the installed game is not the build's"
head -n 1 "$dest/usr/$bindir/dravik" | grep -q '^#!/bin/sh' || fail "the dravik command is no launcher script"

# The launcher's choice of the player's folder: DRAVIK_HOME over XDG_DATA_HOME over
# HOME (a relative XDG_DATA_HOME is no setting). The game runs headless for a moment.
launch() {
  (cd "$work" && env -u DRAVIK_HOME -u XDG_DATA_HOME "$@" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 1 "$dest/usr/$bindir/dravik") >/dev/null 2>&1 || true
}
h="$work/h \$ome"
while IFS='|' read -r setting folder; do
  rm -rf "$h"
  mkdir -p "$h"
  eval "launch HOME=\"\$h\" $setting"
  for f in dravik.ini dravik.dat dravik.bmp; do
    [ -e "$h/$folder/$f" ] && [ ! -e "$work/$f" ] || fail "launcher with $setting: no $f in $folder"
  done
done <<'CASES'
LANG=C|.local/share/dravik
XDG_DATA_HOME="$h/xdg"|xdg/dravik
XDG_DATA_HOME=relative|.local/share/dravik
XDG_DATA_HOME="$h/xdg" DRAVIK_HOME="$h/own place"|own place
CASES

# Where the folder takes no links (a failing ln stands in for such a file system) the
# data files are copied, and refreshed on the next start after an update; a file of
# the player's own is never replaced.
mkdir -p "$work/no links"
printf '#!/bin/sh\nexit 1\n' >"$work/no links/ln"
chmod +x "$work/no links/ln"
rm -rf "$h"
folder=$h/.local/share/dravik
mkdir -p "$folder"
printf 'own' >"$folder/dravik-icon.bmp"
launch HOME="$h" PATH="$work/no links:$PATH"
[ -f "$folder/dravik.dat" ] && [ ! -L "$folder/dravik.dat" ] || fail "no copy of the archive where links fail"
printf 'update' >>"$dest/usr/share/games/dravik/dravik.bmp"
launch HOME="$h" PATH="$work/no links:$PATH"
cmp -s "$folder/dravik.bmp" "$dest/usr/share/games/dravik/dravik.bmp" || fail "a copied data file is not refreshed"
launch HOME="$h"
[ -L "$folder/dravik.dat" ] || fail "a copy is not replaced by a link once links work"
[ "$(cat "$folder/dravik-icon.bmp")" = own ] || fail "the player's own file was replaced"

desktop-file-validate "$dest/usr/share/applications/org.dravik.dravik.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$dest/usr/share/metainfo/org.dravik.dravik.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }

[ "$failures" -eq 0 ] && echo "ok   installation"
[ "$failures" -eq 0 ]
