#!/usr/bin/env bash
# Builds both packages of the game into build/packages:
#   1. the Debian package (cpack -G DEB) from a Release build in build/package, with the
#      packages the build and the packing need (scripts/install-deps.sh build);
#   2. the Windows x64 zip: the cross-build (scripts/windows-build.sh, which takes the
#      data archive from the Release build) zipped by scripts/windows-zip.sh.
# DRAVIK_PACKAGES=deb or DRAVIK_PACKAGES=zip builds one of them only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${DRAVIK_JOBS:-$(nproc)}
build=$root/build/package
packages=$root/build/packages
what=${DRAVIK_PACKAGES:-deb zip}

say() { printf '[package] %s\n' "$*"; }
mkdir -p "$packages"

"$root/scripts/install-deps.sh" build
say "building the game, its tools and its data (Release, $build)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRAVIK_TESTS=OFF -DDRAVIK_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs" >"$build.log" 2>&1 || { tail -n 30 "$build.log" >&2; exit 1; }

case " $what " in *" deb "*)
  say "packing the Debian package"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/cpack" >"$build/cpack.log" 2>&1 \
    || { cat "$build/cpack.log" >&2; exit 1; }
  cp -f "$build"/cpack/dravik_*.deb "$packages/"
  say "$(cd "$packages" && ls dravik_*.deb)"
  if command -v lintian >/dev/null; then lintian "$packages"/dravik_*.deb || true; fi
esac

case " $what " in *" zip "*)
  say "cross-building for Windows x64"
  DRAVIK_DAT=$build/run/dravik.dat "$root/scripts/windows-build.sh"
  "$root/scripts/windows-zip.sh"
esac
say "packages in $packages: $(ls "$packages" | tr '\n' ' ')"
