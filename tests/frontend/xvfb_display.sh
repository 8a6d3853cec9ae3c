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

# free_display ATTEMPT prints a display number for an X server of this run.
# DRAVIK_XVFB_DISPLAYS="FIRST-LAST" keeps the tests to those numbers (a shared machine hands out ranges); otherwise 200..699, spread by the
# process id so that parallel runs rarely meet. A display whose lock file or socket
# exists is taken (a server started there could not come up), so it is skipped.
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
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      echo "$n"
      return 0
    fi
    i=$((i + 1))
  done
  return 1
}

# start_x WxH [DEPTH]: an X server with a screen of that size (24-bit unless DEPTH is
# given), in DISPLAY; its process id in xvfb_pid. The caller defines fail.
start_x() {
  attempt=0
  while [ $attempt -lt 5 ]; do
    n=$(free_display $attempt) || fail "no free display"
    Xvfb ":$n" -noreset -nolisten tcp -screen 0 "${1}x${2:-24}" > xvfb.log 2>&1 &
    xvfb_pid=$!
    waited=0
    while [ $waited -lt 100 ] && kill -0 "$xvfb_pid" 2>/dev/null; do
      if [ -e "/tmp/.X11-unix/X$n" ]; then
        DISPLAY=":$n"
        export DISPLAY
        return 0
      fi
      sleep 0.1
      waited=$((waited + 1))
    done
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    attempt=$((attempt + 1))
  done
  fail "Xvfb did not start"
}

stop_x() {
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
