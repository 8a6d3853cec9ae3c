#!/usr/bin/env bash
# Builds the Windows x64 program (scripts/windows-build.sh) and tests it:
#   1. the opt-in Linux build with the movie recorder (DRAVIK_MOVIE=ON) compiles;
#   2. under wine in a virtual X display, the recorder writes a movie through wine's own
#      AVI library (dravik-movie-check, its compressor dialog answered by xdotool) that
#      ffprobe and ffmpeg read back frame for frame and sample for sample;
#   3. the Windows zip holds the program, its DLLs, the data and the README;
#   4. under wine, from the unpacked zip, dravik.exe opens its window, shows the title
#      and quits on Esc (screenshots are kept in build/windows/artifacts);
#   5. under wine, in the same folder, the game's own run with a scripted key input
#      (dravik-game-check: the entry routine with the keys of a fixed frame script) plays
#      one game, records a stretch of it with F5 and F4, quits with status 0 and leaves
#      its save and random-state files behind, which the tests' own readers
#      (tests/formats/dravik_save.py, and movie-probe on tests/movie/AviReader) read back;
#   6. under wine, dravik-replay.exe renders that game (through dravik-replay-movie.exe)
#      as the Linux build's dravik-replay does, byte for byte: the AVI, and what an encoded
#      movie in pieces hands its encoders (see the section for why a stand-in takes
#      ffmpeg's place), and a failing encoder ends the render with its message.
# DRAVIK_WINDOWS_SKIP_BUILD=1 reuses the last build (for reruns of the wine checks).
# Prints one line per check and a summary; exits non-zero when any check fails.
# Everything it starts (Xvfb, the wine server of its own prefix) it stops again.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${DRAVIK_WINDOWS_OUT:-$root/build}
jobs=${DRAVIK_JOBS:-$(nproc)}
build=$out/windows
run=$build/run
artifacts=$build/artifacts
start_seconds=${DRAVIK_WINE_START_SECONDS:-90}
play_seconds=${DRAVIK_WINE_PLAY_SECONDS:-25}

results=()
failures=0
pass() { results+=("PASS  $*"); printf '[windows-test] PASS  %s\n' "$*"; }
fail() { results+=("FAIL  $*"); failures=$((failures + 1)); printf '[windows-test] FAIL  %s\n' "$*"; }
skip() { results+=("SKIP  $*"); printf '[windows-test] SKIP  %s\n' "$*"; }
say() { printf '[windows-test] %s\n' "$*"; }

summary() {
  printf '\n[windows-test] summary:\n'
  local r
  for r in "${results[@]}"; do printf '    %s\n' "$r"; done
  if [ "$failures" -gt 0 ]; then
    printf '[windows-test] %d check(s) failed; logs and screenshots in %s\n' "$failures" "$artifacts"
  else
    printf '[windows-test] all checks passed\n'
  fi
}

xvfb_pid=""
wine_started=""
cleanup() {
  if [ -n "$wine_started" ]; then
    WINEPREFIX=$WINEPREFIX timeout 20 wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

mkdir -p "$artifacts"

# --- the Windows build ------------------------------------------------------------------
if [ "${DRAVIK_WINDOWS_SKIP_BUILD:-0}" = 1 ]; then
  skip "cross-build for Windows x64 (reusing $build)"
elif "$root/scripts/windows-build.sh"; then
  pass "cross-build for Windows x64"
else
  fail "cross-build for Windows x64 (see the messages above)"
fi

# --- the opt-in Linux build with the recorder -------------------------------------------
if [ "${DRAVIK_WINDOWS_SKIP_BUILD:-0}" != 1 ]; then
movie_build=$out/linux-movie
if cmake -S "$root" -B "$movie_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_MOVIE=ON \
      -DDRAVIK_TESTS=ON -DDRAVIK_BENCHMARKS=OFF -DDRAVIK_CONTENT=OFF >"$artifacts/linux-movie-configure.log" 2>&1; then
  # movie-probe: the tests' AVI reader, for the movie the game records under wine.
  # The replay tools and the encoder stand-in: the Linux side of the render check.
  movie_targets=(dravik_movie movie-probe dravik-replay dravik-replay-movie dravik-encoder-stand-in)
  if grep -qx '\.\.\. dravik' <<<"$(cmake --build "$movie_build" --target help 2>/dev/null)"; then
    movie_targets+=(dravik)
  fi
  if cmake --build "$movie_build" --target "${movie_targets[@]}" -j "$jobs" >"$artifacts/linux-movie-build.log" 2>&1; then
    pass "Linux build with the movie recorder (${movie_targets[*]})"
  else
    fail "Linux build with the movie recorder (${movie_targets[*]}); log: $artifacts/linux-movie-build.log"
    grep -E 'error' "$artifacts/linux-movie-build.log" | head -n 10 | sed 's/^/    /'
  fi
else
  fail "configuring the Linux build with the movie recorder; log: $artifacts/linux-movie-configure.log"
fi
fi

# --- what there is to run under wine ----------------------------------------------------
check_exe=$(find "$build/tests" -name dravik-movie-check.exe 2>/dev/null | head -n 1)
script_exe=$(find "$build/tests" -name dravik-game-check.exe 2>/dev/null | head -n 1)
movie_probe=$(find "$out/linux-movie/tests" -name movie-probe -type f 2>/dev/null | head -n 1)
stand_in_exe=$(find "$build/tests" -name dravik-encoder-stand-in.exe 2>/dev/null | head -n 1)
linux_stand_in=$(find "$out/linux-movie/tests" -name dravik-encoder-stand-in -type f 2>/dev/null | head -n 1)
linux_replay=$out/linux-movie/tools/replay/dravik-replay
game_exe=""
if [ -f "$run/dravik.exe" ]; then
  if [ -f "$run/dravik.dat" ]; then
    game_exe=$run/dravik.exe
  else
    fail "dravik.exe under wine: no dravik.dat in $run (build the Linux game first)"
  fi
elif grep -qx '\.\.\. dravik' <<<"$(cmake --build "$build" --target help 2>/dev/null)"; then
  fail "dravik.exe under wine: the program was not built"
else
  skip "dravik.exe under wine: the build has no program yet"
fi
if [ -z "$check_exe" ]; then
  fail "movie under wine: dravik-movie-check.exe was not built"
fi
if [ -n "$game_exe" ] && [ -z "$script_exe" ]; then
  fail "the scripted game under wine: dravik-game-check.exe was not built"
fi
if [ -z "$check_exe" ] && [ -z "$game_exe" ]; then
  summary
  [ "$failures" -eq 0 ]
  exit
fi

# A virtual display of our own, on a free number from the range the X window tests
# use (DRAVIK_XVFB_DISPLAYS keeps it to a range of the caller's).
# shellcheck source=../tests/frontend/xvfb_display.sh
. "$root/tests/frontend/xvfb_display.sh"
xvfb_log=$artifacts/xvfb.log
if ! start_xvfb 1024x768x24; then
  fail "Xvfb did not start; log: $artifacts/xvfb.log"
  summary
  exit 1
fi

# Wine with a prefix of its own under the build folder, quiet, without the optional
# .NET and HTML runtimes (their installers would ask questions).
export WINEPREFIX=$out/wine-prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_started=1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "creating the wine prefix $WINEPREFIX (first start)"
fi
if ! timeout 300 wineboot -i >"$artifacts/wineboot.log" 2>&1; then
  fail "wine could not set up its prefix; log: $artifacts/wineboot.log"
  summary
  exit 1
fi

# The first visible window whose name matches, waiting up to $2 seconds while process $3 runs.
wait_window() {
  local pattern=$1 seconds=$2 pid=$3 w=""
  for _ in $(seq 1 $((seconds * 2))); do
    w=$(timeout 5 xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
    [ -n "$w" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  printf '%s' "$w"
}
# Keeps a picture of window $1 in $2; import can hang on a window that goes away.
screenshot() { timeout 20 import -window "$1" "$2" 2>>"$artifacts/import.log"; }
press() { timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1; timeout 5 xdotool keydown "$2"; sleep 0.3; timeout 5 xdotool keyup "$2"; }
# Waits up to $2 seconds for process $1; its status, or 124 when it had to be stopped.
finish() {
  local pid=$1 seconds=$2
  for _ in $(seq 1 $((seconds * 2))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 124
  fi
  wait "$pid"
}

# --- a movie through wine's AVI library -------------------------------------------------
if [ -n "$check_exe" ]; then
  frames=30
  movie=$build/wine-movie
  rm -rf "$movie"
  mkdir -p "$movie"
  cp "$check_exe" "$movie/"
  for dll in "$run"/*.dll "$out"/mingw-sdl/install/bin/SDL.dll; do [ -f "$dll" ] && cp -n "$dll" "$movie/"; done
  say "recording $frames frames with wine's AVI library"
  (cd "$movie" && exec timeout 120 wine dravik-movie-check.exe "$frames" >"$artifacts/movie-check.log" 2>&1) &
  check_pid=$!
  dialog=$(wait_window . 60 "$check_pid")
  if [ -n "$dialog" ]; then
    say "answering the compressor dialog \"$(timeout 5 xdotool getwindowname "$dialog")\""
    screenshot "$dialog" "$artifacts/compressor-dialog.png"
    press "$dialog" Return
  fi
  finish "$check_pid" 60
  status=$?
  if [ -z "$dialog" ]; then
    fail "movie under wine: no compressor dialog appeared (status $status; log: $artifacts/movie-check.log)"
  elif [ "$status" -ne 0 ]; then
    fail "movie under wine: the recording did not complete (status $status; log: $artifacts/movie-check.log)"
  else
    probe=$(ffprobe -v error -count_frames -show_streams -of flat=s=_ "$movie/movie.avi" 2>&1)
    value() { printf '%s\n' "$probe" | sed -n "s/^streams_stream_$1_$2=\"\{0,1\}\([^\"]*\)\"\{0,1\}$/\1/p" | head -n 1; }
    got="$(value 0 codec_type) $(value 0 width)x$(value 0 height) $(value 0 r_frame_rate) $(value 0 nb_read_frames) | $(value 1 codec_name) $(value 1 sample_rate) $(value 1 channels)"
    want="video 320x240 60/1 $frames | pcm_s16le 44100 1"
    if [ "$got" = "$want" ]; then
      pass "movie under wine: ffprobe sees $want"
    else
      fail "movie under wine: ffprobe sees \"$got\", wanted \"$want\""
    fi
    ffmpeg -v error -i "$movie/movie.avi" -map 0:a -f s16le -acodec pcm_s16le - >"$movie/decoded-sound.s16" 2>>"$artifacts/movie-check.log"
    samples=$(( $(stat -c %s "$movie/decoded-sound.s16") / 2 ))
    if [ "$samples" -eq $((2205 + 735 * frames)) ] && cmp -s "$movie/decoded-sound.s16" "$movie/expected-sound.s16"; then
      pass "movie under wine: the sound decodes to the 2205 + 735 x $frames samples recorded"
    else
      fail "movie under wine: the sound decodes to $samples samples, not the $((2205 + 735 * frames)) recorded"
    fi
    ffmpeg -v error -i "$movie/movie.avi" -vf "select=eq(n\\,$((frames / 2)))" -frames:v 1 -f rawvideo -pix_fmt bgr24 - \
      >"$movie/decoded-frame.bgr" 2>>"$artifacts/movie-check.log"
    if cmp -s "$movie/decoded-frame.bgr" "$movie/expected-frame.bgr"; then
      pass "movie under wine: picture $((frames / 2)) decodes pixel for pixel as recorded"
    else
      fail "movie under wine: picture $((frames / 2)) differs from the one recorded"
    fi
  fi
fi

# --- dravik.exe under wine --------------------------------------------------------------
if [ -z "$game_exe" ]; then
  summary
  [ "$failures" -eq 0 ]
  exit
fi

# The game runs from the Windows zip as a player unpacks it, so the files it writes
# are its own and the zip is known to hold everything the game needs.
zip=$build/dravik-windows-x64.zip
play=$build/wine-play/dravik
rm -rf "$build/wine-play"
mkdir -p "$build/wine-play"
if "$root/scripts/windows-zip.sh" "$zip" >"$artifacts/windows-zip.log" 2>&1 \
   && (cd "$build/wine-play" && cmake -E tar xf "$zip"); then
  missing=""
  for f in dravik.exe dravik-replay.exe dravik-replay-movie.exe SDL.dll zlib1.dll dravik.dat dravik.ini \
           dravik-icon.bmp README.txt; do
    [ -f "$play/$f" ] || missing="$missing $f"
  done
  if [ -z "$missing" ]; then
    pass "the Windows zip holds dravik.exe, the replay tools, their DLLs, the data and the README"
  else
    fail "the Windows zip lacks$missing"
  fi
else
  fail "the Windows zip (log: $artifacts/windows-zip.log)"
  cp -r "$run" "$play"
fi
rm -f "$play/dravik.sav" "$play/dravik.nv"

say "starting dravik.exe under wine on $DISPLAY"
(cd "$play" && exec timeout $((start_seconds + 60)) wine dravik.exe >"$artifacts/wine-stdout.log" 2>"$artifacts/wine-stderr.log") &
game_pid=$!
wid=$(wait_window '^dravik$' "$start_seconds" "$game_pid")
if [ -z "$wid" ]; then
  fail "dravik.exe opens a window captioned \"dravik\""
else
  pass "dravik.exe opens a window captioned \"dravik\""
  # The title comes up after the loading; keep a picture of it.
  sleep "${DRAVIK_WINE_TITLE_SECONDS:-4}"
  shot=$artifacts/title.png
  if screenshot "$wid" "$shot"; then
    colours=$(convert "$shot" -format '%k' info: 2>/dev/null || echo 0)
    if [ "${colours:-0}" -gt 1 ]; then
      pass "the window shows the title ($colours colours; $shot)"
    else
      fail "the window is blank ($shot)"
    fi
  else
    fail "screenshot of the window; log: $artifacts/import.log"
  fi
  # Wine hands the icon SDL gives the window on to X as the window's icon property
  # (width, height, then ARGB pixels); without one it shows a default icon of its own.
  # Ours is 32 x 32, clear in its corner, with the T piece's cyan block.
  icon=$(timeout 5 xprop -id "$wid" -notype 32x _NET_WM_ICON 2>/dev/null | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n')
  if [ "$(printf '%s\n' "$icon" | sed -n '1,3p' | tr '\n' ' ')" = "0x20 0x20 0x0 " ] \
     && printf '%s\n' "$icon" | sed -n '3,1026p' | grep -qx 0xff30c8d8; then
    pass "the window has the game's icon"
  else
    fail "the window has not the game's icon (_NET_WM_ICON: $(printf '%s\n' "$icon" | head -n 3 | tr '\n' ' '))"
  fi

  press "$wid" Escape  # Esc on the title ends the program
fi
finish "$game_pid" 30
status=$?
if [ "$status" -eq 124 ]; then
  fail "dravik.exe quits on Esc (still running 30 s after the key)"
elif [ -n "$wid" ] && [ "$status" -eq 0 ]; then
  pass "dravik.exe quits on Esc with status 0"
else
  fail "dravik.exe quits on Esc with status 0 (status $status)"
fi
for f in stdout.txt stderr.txt; do
  [ -f "$play/$f" ] && cp "$play/$f" "$artifacts/dravik-$f"
done

# --- the game under a scripted key input --------------------------------------------------
# The same run as the game's, keys from a frame script: a game of the first mode, F5 and
# F4 around a stretch of it, down held until the well tops out, Esc to the title and out.
# Every frame follows from the script; only the AVI library's compressor dialog after F5
# is answered from outside (the game waits for the answer).
if [ -n "$script_exe" ]; then
  rm -f "$play/dravik.sav" "$play/dravik.nv" "$play/movie.avi" "$play/stdout.txt" "$play/stderr.txt"
  cp "$script_exe" "$play/"
  say "starting the scripted game under wine"
  (cd "$play" && exec timeout $((start_seconds + play_seconds + 120)) wine "$(basename "$script_exe")" \
     >"$artifacts/game-check-wine-stdout.log" 2>"$artifacts/game-check-wine-stderr.log") &
  script_pid=$!
  dialog=$(wait_window 'Video Compression' $((start_seconds + 30)) "$script_pid")
  if [ -n "$dialog" ]; then
    screenshot "$dialog" "$artifacts/game-compressor-dialog.png"
    press "$dialog" Return
  fi
  finish "$script_pid" $((start_seconds + play_seconds + 90))
  status=$?
  # SDL's main wrapper leaves the program's standard output and error in these files.
  for f in stdout.txt stderr.txt; do
    [ -f "$play/$f" ] && cp "$play/$f" "$artifacts/game-check-$f"
  done
  script_line=$(cat "$play/stdout.txt" "$artifacts/game-check-wine-stdout.log" 2>/dev/null | grep -m 1 '^scripted run:')
  if [ "$status" -eq 0 ] && [ -n "$script_line" ]; then
    pass "the scripted game runs to its last frame and quits with status 0 ($script_line)"
  else
    fail "the scripted game runs to its last frame and quits with status 0 (status $status; logs in $artifacts)"
  fi

  # The save, read by the tests' own reader: the one game played, of the first mode from 0.
  if [ -s "$play/dravik.sav" ]; then
    if record=$(PYTHONPATH="$root/tests/formats" python3 - "$play/dravik.sav" 2>&1 <<'PY'
import sys
import dravik_save
items, _ = dravik_save.read_save(open(sys.argv[1], "rb").read())
if len(items) != 1:
    sys.exit("%d items, wanted the one game played" % len(items))
r = dravik_save.unpack_record(items[0])
facts = "mode %d from level %d, %d frames to level %d" % (r.mode, r.start_level, r.play_time, r.final_level)
if (r.mode, r.start_level) != (0, 0) or r.play_time <= 0 or r.final_level <= 0:
    sys.exit(facts)
print(facts)
PY
    ); then
      pass "the scripted game's dravik.sav holds its one game ($record)"
    else
      fail "the scripted game's dravik.sav: $record"
    fi
  else
    fail "the scripted game wrote dravik.sav"
  fi
  if [ "$(stat -c %s "$play/dravik.nv" 2>/dev/null || echo 0)" -eq 16 ]; then
    pass "the scripted game wrote the 16 bytes of dravik.nv"
  else
    fail "the scripted game wrote the 16 bytes of dravik.nv"
  fi

  # The movie, read by the tests' own AVI reader: one picture for each frame from F5 to
  # F4, 735 samples each after the 2205 of the lead-in.
  avi=$play/movie.avi
  f5=$(sed -n 's/.*F5 at frame \([0-9]*\).*/\1/p' <<<"$script_line")
  f4=$(sed -n 's/.*F4 at frame \([0-9]*\).*/\1/p' <<<"$script_line")
  if [ ! -s "$avi" ]; then
    fail "the scripted game recorded movie.avi (F5 and F4)"
  elif [ -z "$movie_probe" ]; then
    fail "the scripted game's movie: no movie-probe (built in $out/linux-movie)"
  elif [ -z "$f5" ] || [ -z "$f4" ]; then
    fail "the scripted game's movie: the run did not say its F5 and F4 frames"
  else
    pictures=$((f4 - f5))
    want="pictures $pictures samples $((2205 + 735 * pictures)) size 320x240 fps 60 sound 44100 1 16"
    got=$("$movie_probe" "$avi" 2>&1)
    if [ "$got" = "$want" ]; then
      pass "the scripted game's movie: $want"
    else
      fail "the scripted game's movie: \"$got\", wanted \"$want\""
    fi
  fi
  rm -f "$avi"  # uncompressed, 230 kB a picture: not worth keeping
fi

# --- the replay renderer under wine ---------------------------------------------------------
# dravik-replay.exe renders the scripted game from the unpacked zip, and the Linux build's
# dravik-replay renders the same save with the same archive and dravik.ini; the two must
# be the same byte for byte. ffmpeg itself cannot take part: wine 8 starts a Linux program
# from a Windows one without a process handle to wait on and without the pipes as its
# standard handles. So the encoder stand-in (tests/windows/encoder_stand_in.cpp, built for both)
# takes its place on both sides and writes what it was handed: the pieces' pictures as
# the renderer converted them, in order, then the sound of the separate sound pass. The
# movie's name has spaces, to go through the command line's quoting both ways.
render_save=$play/dravik.sav
if [ -z "$script_exe" ] || [ ! -s "$render_save" ]; then
  fail "the replay renderer under wine: no save of the scripted game to render"
elif [ ! -f "$play/dravik-replay.exe" ] || [ ! -f "$play/dravik-replay-movie.exe" ] || [ -z "$stand_in_exe" ]; then
  fail "the replay renderer under wine: dravik-replay.exe, dravik-replay-movie.exe or the encoder stand-in was not built"
elif [ ! -x "$linux_replay" ] || [ -z "$linux_stand_in" ]; then
  fail "the replay renderer under wine: the Linux dravik-replay or the encoder stand-in was not built ($out/linux-movie)"
else
  linux_side=$build/wine-render/linux
  rm -rf "$build/wine-render"
  mkdir -p "$linux_side/render out" "$play/render out"
  # The same game, archive and settings on both sides.
  cp "$render_save" "$play/dravik.dat" "$play/dravik.ini" "$linux_side/"
  cp "$stand_in_exe" "$play/"
  temp_folders() { find "$WINEPREFIX/drive_c/users" -maxdepth 4 -name 'dravik-render-*' 2>/dev/null | wc -l; }
  temp_before=$(temp_folders)
  # render NAME [ARGS...] on the Windows side, its messages in the artifacts.
  render_wine() {
    local name=$1
    shift
    (cd "$play" && DRAVIK_FFMPEG=$(basename "$stand_in_exe") timeout 300 wine dravik-replay.exe render dravik.sav 0 \
       "render out/$name" "$@" </dev/null >"$artifacts/render-$name.log" 2>&1)
  }
  render_linux() {
    local name=$1
    shift
    (cd "$linux_side" && DRAVIK_FFMPEG=$linux_stand_in timeout 300 "$linux_replay" render dravik.sav 0 \
       "render out/$name" "$@" </dev/null >"$artifacts/render-linux-$name.log" 2>&1)
  }
  for movie in "movie one.mp4|--jobs 3" "movie one.avi|"; do
    name=${movie%%|*}
    IFS=' ' read -r -a flags <<<"${movie#*|}"
    render_wine "$name" "${flags[@]}"
    win_status=$?
    render_linux "$name" "${flags[@]}"
    linux_status=$?
    said=$(tail -n 1 "$artifacts/render-$name.log" | tr -d '\r')
    if [ "$win_status" -ne 0 ] || [ "$linux_status" -ne 0 ]; then
      fail "the replay renderer under wine: render to \"$name\" (status $win_status under wine, $linux_status on Linux: $said)"
    elif cmp -s "$play/render out/$name" "$linux_side/render out/$name"; then
      pass "the replay renderer under wine: \"$name\"${flags[*]:+ ${flags[*]}} is the Linux build's byte for byte ($(stat -c %s "$play/render out/$name") bytes; $said)"
    else
      fail "the replay renderer under wine: \"$name\"${flags[*]:+ ${flags[*]}} differs from the Linux build's"
    fi
  done
  if [ "$(temp_folders)" -eq "$temp_before" ]; then
    pass "the replay renderer under wine leaves no temporary folder behind"
  else
    fail "the replay renderer under wine left a temporary folder in $WINEPREFIX/drive_c/users"
  fi
  # An encoder that reports an error and stops reading, without leaving, is ended: the
  # render stops within its deadline with the encoder's message and leaves no movie.
  DRAVIK_STAND_IN_FAIL=stall render_wine "stalled.mp4" --jobs 2
  status=$?
  said=$(tail -n 1 "$artifacts/render-stalled.mp4.log" | tr -d '\r')
  if [ "$status" -eq 2 ] && [ "$said" = "dravik-replay: render out/stalled.mp4: ffmpeg failed: the stand-in fails as asked (stall)" ] \
     && [ ! -e "$play/render out/stalled.mp4" ]; then
    pass "the replay renderer under wine ends an encoder that stalls and says its message ($said)"
  else
    fail "the replay renderer under wine with an encoder that stalls: status $status, \"$said\""
  fi
  rm -rf "$play/render out" "$build/wine-render"
fi

summary
[ "$failures" -eq 0 ]
