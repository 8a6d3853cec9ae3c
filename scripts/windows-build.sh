#!/usr/bin/env bash
# Cross-builds dravik.exe for Windows x64 and lays out its run folder:
#   1. installs mingw-w64, zlib for mingw and the tools (scripts/deps/test-windows.txt);
#   2. builds SDL 1.2 for mingw from Debian's own source package, once, into a cache;
#   3. configures the project with cmake/toolchain-mingw64.cmake and builds dravik.exe;
#   4. copies dravik.exe, the replay tools (dravik-replay.exe and dravik-replay-movie.exe,
#      which renders replays into movies), the DLLs they import and dravik.dat into the
#      run folder.
# Everything goes under $DRAVIK_WINDOWS_OUT (default: build/): mingw-sdl/ (the SDL cache),
# windows/ (the build) and windows/run/ (the program, ready for wine or a Windows machine).
# Idempotent: a second run only rebuilds what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${DRAVIK_WINDOWS_OUT:-$root/build}
jobs=${DRAVIK_JOBS:-$(nproc)}
sdl_cache=$out/mingw-sdl
sdl_prefix=$sdl_cache/install
build=$out/windows
run=$build/run
triple=x86_64-w64-mingw32

say() { printf '[windows-build] %s\n' "$*"; }
die() { printf '[windows-build] FAILED: %s\n' "$*" >&2; exit 1; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# --- 1. packages -----------------------------------------------------------------------
mapfile -t wanted < <(sed 's/#.*//' "$root/scripts/deps/test-windows.txt" | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- 2. SDL 1.2 for mingw, from Debian's source package -------------------------------
# The source comes through a deb-src entry for the same Debian archive as the machine's
# binary packages; nothing else is fetched.
have_deb_src() {
  grep -rqsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/
}
add_deb_src() {
  local list=/etc/apt/sources.list.d/dravik-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:[[:space:]]*deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      | $sudo tee "$list.sources" >/dev/null
  elif [ -f /etc/apt/sources.list ] && grep -qE '^deb[[:space:]]' /etc/apt/sources.list; then
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | sed -E 's/^deb([[:space:]])/deb-src\1/' \
      | $sudo tee "$list.list" >/dev/null
  else
    die "no Debian archive in /etc/apt to take SDL 1.2's source package from"
  fi
  $sudo apt-get update -qq
}

stamp=$sdl_prefix/.dravik-sdl-built
if [ ! -f "$stamp" ] || [ ! -f "$sdl_prefix/bin/SDL.dll" ]; then
  have_deb_src || { say "adding a deb-src entry for the Debian archive"; add_deb_src; }
  rm -rf "$sdl_cache"
  mkdir -p "$sdl_cache/src"
  say "fetching Debian's source package of SDL 1.2"
  (cd "$sdl_cache/src" && apt-get source libsdl1.2 >"$sdl_cache/fetch.log" 2>&1) \
    || { cat "$sdl_cache/fetch.log" >&2; die "apt-get source libsdl1.2"; }
  srcdir=$(find "$sdl_cache/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl1.2-*' | head -n 1)
  [ -n "$srcdir" ] && [ -x "$srcdir/configure" ] || die "no unpacked SDL 1.2 source in $sdl_cache/src"
  say "building SDL 1.2 for $triple from $(basename "$srcdir")"
  mkdir -p "$sdl_cache/obj"
  (cd "$sdl_cache/obj" \
    && "$srcdir/configure" --host=$triple --prefix="$sdl_prefix" --disable-static >"$sdl_cache/configure.log" 2>&1 \
    && make -j"$jobs" >"$sdl_cache/make.log" 2>&1 \
    && make install >"$sdl_cache/install.log" 2>&1) \
    || { tail -n 30 "$sdl_cache"/*.log >&2; die "building SDL 1.2 for mingw (logs in $sdl_cache)"; }
  # libSDLmain.a is always static; --disable-static keeps SDL itself a DLL.
  [ -f "$sdl_prefix/lib/libSDLmain.a" ] || die "SDL's main wrapper was not built"
  basename "$srcdir" >"$stamp"
fi
say "SDL 1.2 for mingw: $(cat "$stamp") in $sdl_prefix"

# --- 3. the game ----------------------------------------------------------------------
say "configuring $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
      -DDRAVIK_MINGW_SDL_PREFIX="$sdl_prefix" >"$build.configure.log" 2>&1 \
  || { cat "$build.configure.log" >&2; die "cmake configure for Windows"; }

# The targets this configuration defines (the Makefile generator lists them).
mapfile -t targets < <(cmake --build "$build" --target help 2>/dev/null | sed -n 's/^\.\.\. \([A-Za-z0-9_.-]*\).*/\1/p')
has_target() { local t; for t in "${targets[@]}"; do [ "$t" = "$1" ] && return 0; done; return 1; }

failed=()
exe=""
if has_target dravik; then
  rm -f "$run/dravik.exe"  # never leave an older program in place of one that failed to build
  if cmake --build "$build" --target dravik -j "$jobs" >"$build/dravik.log" 2>&1; then
    # The program is built into the run folder, or else beside its sources.
    for cand in "$run/dravik.exe" "$build/shell/dravik.exe" "$build/dravik.exe"; do
      if [ -f "$cand" ]; then exe=$cand; break; fi
    done
    [ -n "$exe" ] || { failed+=(dravik); say "dravik built, but no dravik.exe found"; }
  else
    failed+=(dravik)
    say "dravik.exe does not build; first errors:"
    grep -E 'error|Error' "$build/dravik.log" | head -n 20 | sed 's/^/    /'
  fi
else
  say "the configuration has no target 'dravik' yet (shell/ not written): no dravik.exe"
fi

# The checks run under wine by windows-test.sh: the recorder against the system's AVI
# library, the game under a scripted key input, and the encoder stand-in the renderer is
# checked with.
# build_program TARGET: builds one program, or names it among the failed with its first errors.
build_program() {
  if cmake --build "$build" --target "$1" -j "$jobs" >"$build/$1.log" 2>&1; then return 0; fi
  failed+=("$1")
  say "$1 does not build; first errors:"
  grep -E 'error|Error' "$build/$1.log" | head -n 12 | sed 's/^/    /'
  return 1
}
for check in dravik-movie-check dravik-game-check dravik-encoder-stand-in; do
  if has_target "$check"; then build_program "$check" || true; fi
done

# The replay tools: dravik-replay.exe hands render and frame to dravik-replay-movie.exe
# beside it, which draws the game headless.
tools=()
for tool in dravik-replay-movie dravik-replay; do
  has_target "$tool" && build_program "$tool" && tools+=("$build/tools/replay/$tool.exe")
done

# Every library on its own, so that a file that does not compile under mingw is named by
# its target. Once the game exists, a library outside it (a tool's core) only warns.
lib_failed=()
built=()
for t in "${targets[@]}"; do
  case $t in dravik_*) ;; *) continue ;; esac
  if cmake --build "$build" --target "$t" -j "$jobs" >"$build/$t.log" 2>&1; then
    built+=("$t")
  else
    lib_failed+=("$t")
    say "target $t does not build for Windows; first errors:"
    grep -E 'error|Error' "$build/$t.log" | head -n 12 | sed 's/^/    /'
  fi
done
say "libraries built: ${built[*]:-none}"
if [ ${#lib_failed[@]} -gt 0 ]; then
  if has_target dravik; then
    [ -n "$exe" ] && say "warning: libraries outside dravik.exe that do not build for Windows: ${lib_failed[*]}"
  else
    failed+=("${lib_failed[@]}")
  fi
fi

# --- 4. the run folder -----------------------------------------------------------------
mkdir -p "$run"
if [ -n "$exe" ]; then
  [ "$exe" -ef "$run/dravik.exe" ] || cp -f "$exe" "$run/dravik.exe"
  for tool in "${tools[@]}"; do cp -f "$tool" "$run/"; done
  # Copy each non-system DLL the programs import, and the DLLs those import in turn.
  dll_dirs=("$sdl_prefix/bin" "/usr/$triple/bin" "/usr/$triple/lib")
  for d in /usr/lib/gcc/$triple/*-posix; do dll_dirs+=("$d"); done
  queue=("$run/dravik.exe")
  for tool in "${tools[@]}"; do queue+=("$run/$(basename "$tool")"); done
  while [ ${#queue[@]} -gt 0 ]; do
    bin=${queue[0]}; queue=("${queue[@]:1}")
    while read -r dll; do
      [ -e "$run/$dll" ] && continue
      for d in "${dll_dirs[@]}"; do
        if [ -f "$d/$dll" ]; then cp -f "$d/$dll" "$run/$dll"; queue+=("$run/$dll"); break; fi
      done
    done < <($triple-objdump -p "$bin" | sed -n 's/^[[:space:]]*DLL Name: //p')
  done
  say "run folder: $(cd "$run" && ls | tr '\n' ' ')"
fi

# The data archive is the same file for both builds; take the Linux build's
# (DRAVIK_DAT names another).
dat=""
for cand in "${DRAVIK_DAT:-}" "$root/build/test/run/dravik.dat" "$root/build/release/run/dravik.dat"; do
  if [ -n "$cand" ] && [ -f "$cand" ]; then dat=$cand; break; fi
done
if [ -n "$dat" ]; then
  cp -f "$dat" "$run/dravik.dat"
  # The splash picture, the window icon and the configuration made with it have the
  # same formats too.
  for extra in dravik.bmp dravik.ini dravik-icon.bmp; do
    if [ -f "$(dirname "$dat")/$extra" ]; then cp -f "$(dirname "$dat")/$extra" "$run/$extra"; fi
  done
  say "dravik.dat from $dat"
else
  say "no dravik.dat from a Linux build (build/test/run or build/release/run): none copied"
fi

if [ ${#failed[@]} -gt 0 ]; then
  die "targets that do not build for Windows: ${failed[*]} (logs in $build/<target>.log)"
fi
[ -z "$exe" ] && ! has_target dravik && say "done (libraries only)" && exit 0
say "done: $run/dravik.exe"
