# Sourced by the X window tests: free_display ATTEMPT prints a display number for an
# X server of this run. DRAVIK_XVFB_DISPLAYS="FIRST-LAST" keeps the tests to those
# numbers (a shared machine hands out ranges); otherwise 200..699, spread by the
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
