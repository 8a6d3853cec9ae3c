#!/usr/bin/env bash
# Zips the Windows x64 run folder that scripts/windows-build.sh laid out, as a player
# downloads it: one folder dravik/ with dravik.exe, the replay tools, their DLLs, the data
# archive, the splash, the window icon, the sample dravik.ini and the README (as README.txt).
#   scripts/windows-zip.sh [OUT.zip]    (default: build/packages/dravik-VERSION-windows-x64.zip)
# The run folder is $DRAVIK_WINDOWS_OUT/windows/run (default build/windows/run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${DRAVIK_WINDOWS_OUT:-$root/build}
run=$out/windows/run
version=$(sed -n 's/^project(dravik VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip=${1:-$root/build/packages/dravik-$version-windows-x64.zip}

die() { printf '[windows-zip] FAILED: %s\n' "$*" >&2; exit 1; }
for f in dravik.exe dravik.dat dravik.ini; do
  [ -f "$run/$f" ] || die "no $f in $run (run scripts/windows-build.sh after a Linux build)"
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/dravik"
cp "$run"/dravik.exe "$run"/*.dll "$run"/dravik.dat "$run"/dravik.ini "$stage/dravik/"
# The replay tools, the renderer among them, where the build made them.
for f in dravik.bmp dravik-icon.bmp dravik-replay.exe dravik-replay-movie.exe; do
  [ -f "$run/$f" ] && cp "$run/$f" "$stage/dravik/"
done
# Windows' own editor shows the README with Windows line ends.
sed 's/$/\r/' "$root/README.md" >"$stage/dravik/README.txt"

mkdir -p "$(dirname "$zip")"
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip dravik)
printf '[windows-zip] %s: %s\n' "$zip" "$(cd "$stage/dravik" && ls | tr '\n' ' ')"
