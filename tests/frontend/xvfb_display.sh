# Sourced by the X window tests (with here set to this folder), and by the scripts they
# run inside the X server (from a copy in the working folder).
# A sanitizer build checks the game for leaks, but not the X library's own.
if [ -n "${here:-}" ] && [ -f "$here/lsan_x11.supp" ]; then
  LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_x11.supp"
  export LSAN_OPTIONS
fi

# tap KEY: one key press through XTEST, held 0.12 s, then tap_rest seconds
# (0.15 unless set) for the game to take it.
tap() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep "${tap_rest:-0.15}"; }

# start_first_mode: from the title, player 1's A leaves it, joins and starts the first
# mode of the menu at once; then READY and GO pass.
start_first_mode() {
  tap m
  tap m
  tap m
  sleep 2
}

# drop_piece I: piece I of a game played with player 1's default keys: steered left (Z)
# or right (C) or not at all by I, then dropped with down (X) held.
drop_piece() {
  case $(($1 % 3)) in 0) tap z ;; 1) tap c ;; esac
  xdotool keydown x; sleep 0.45; xdotool keyup x; sleep 0.1
}

# play_to_game_over: thirty pieces fill the well, then the end sequence and GAME OVER
# (the replay is stored) pass and the game is back at press start.
play_to_game_over() {
  piece=0
  while [ $piece -lt 30 ]; do
    drop_piece $piece
    piece=$((piece + 1))
  done
  sleep 11
}

# free_display ATTEMPT prints a display number for an X server of this run.
# DRAVIK_XVFB_DISPLAYS="FIRST-LAST" keeps the tests to those numbers (a shared machine
# hands out ranges); otherwise 200..699, spread by the process id so that parallel runs
# rarely meet. A display whose lock file names a running process, or that has a socket
# but no lock, is taken, so it is skipped; a lock left by a server that was killed is
# free (a new server takes it over), or the numbers would run out over many runs.
# Two runs can still pick the same free number at the same moment: start_xvfb settles
# that, through the server's own lock.
free_display() {
  if [ -n "${DRAVIK_XVFB_DISPLAYS:-}" ]; then
    first=${DRAVIK_XVFB_DISPLAYS%-*}
    last=${DRAVIK_XVFB_DISPLAYS#*-}
  else
    first=200
    last=699
  fi
  span=$((last - first + 1))
  i=0
  while [ $i -lt $span ]; do
    n=$((first + ($$ + ${1:-0} * 37 + i) % span))
    if [ -e "/tmp/.X$n-lock" ]; then
      owner=$(tr -d ' \n' 2>/dev/null < "/tmp/.X$n-lock")
      if [ -n "$owner" ] && [ ! -d "/proc/$owner" ]; then
        echo "$n"
        return 0
      fi
    elif [ ! -e "/tmp/.X11-unix/X$n" ]; then
      echo "$n"
      return 0
    fi
    i=$((i + 1))
  done
  return 1
}

# start_xvfb SCREEN [ARGUMENT...]: an X server of this run with one screen of SCREEN
# (WIDTHxHEIGHTxDEPTH) and the extra server arguments, on a free display number; sets
# DISPLAY and xvfb_pid, and returns non-zero when no server came up. The server's output
# goes to $xvfb_log (none when unset).
# The server claims its number atomically with its lock file, which holds its process
# id: two servers started on one number at once cannot both win, and the one that
# loses ends. A server counts as started only once the lock names it and its display
# answers (the display that answers may otherwise be the winner's); until then another
# number is tried, a few times over. While every number of the range is taken (more
# window tests at once than numbers), it waits up to two minutes for one to come free.
# A test ended by a signal leaves through its EXIT trap, which is where it stops the
# server, so no server outlives its test.
start_xvfb() {
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  xvfb_screen=$1
  shift
  xvfb_attempt=0
  xvfb_full_waits=0
  while [ $xvfb_attempt -lt 6 ]; do
    if ! xvfb_n=$(free_display "$xvfb_attempt"); then
      [ $xvfb_full_waits -lt 120 ] || return 1
      xvfb_full_waits=$((xvfb_full_waits + 1))
      sleep 1
      continue
    fi
    Xvfb ":$xvfb_n" -noreset -nolisten tcp -screen 0 "$xvfb_screen" "$@" \
      >"${xvfb_log:-/dev/null}" 2>&1 &
    xvfb_pid=$!
    xvfb_waited=0
    while [ $xvfb_waited -lt 150 ] && kill -0 "$xvfb_pid" 2>/dev/null; do
      if [ "$(tr -d ' \n' 2>/dev/null < "/tmp/.X$xvfb_n-lock")" = "$xvfb_pid" ] &&
         DISPLAY=":$xvfb_n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        DISPLAY=":$xvfb_n"
        export DISPLAY
        return 0
      fi
      sleep 0.1
      xvfb_waited=$((xvfb_waited + 1))
    done
    stop_xvfb
    xvfb_attempt=$((xvfb_attempt + 1))
  done
  return 1
}

# stop_xvfb: ends the server start_xvfb started, if one runs.
stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

# start_x WxH [DEPTH]: start_xvfb with a screen of that size (24-bit unless DEPTH is
# given), its output in xvfb.log; the caller defines fail.
start_x() {
  xvfb_log=xvfb.log
  start_xvfb "${1}x${2:-24}" || fail "Xvfb did not start"
}

stop_x() {
  stop_xvfb
}
