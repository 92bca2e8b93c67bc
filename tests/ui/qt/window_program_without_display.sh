#!/usr/bin/env bash
# The window program on a machine with no display: it says so, points to
# qx2qx1 and xvfb-run, and ends with a failure status of its own rather than
# Qt's abort (134). Both the case with no display named at all and the one
# with a display whose server is not there.
# Usage: window_program_without_display.sh QX2QX1_MAP_CONVERTER
set -uo pipefail
program=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0

check() {  # what, then the environment changes for env(1)
  local what=$1
  shift
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 20 "$program" >"$log" 2>&1 || status=$?
  local fault=""
  if [ "$status" -eq 0 ] || [ "$status" -eq 134 ] || [ "$status" -eq 124 ]; then
    fault="ended with status $status"
  elif ! grep -q "there is no display to show the window on" "$log"; then
    fault="does not say that there is no display"
  elif ! grep -q "qx2qx1" "$log" || ! grep -q "xvfb-run" "$log"; then
    fault="does not point to qx2qx1 and xvfb-run"
  elif grep -q "Reinstalling the application" "$log"; then
    fault="still gives Qt's advice to reinstall"
  fi
  if [ -n "$fault" ]; then
    echo "FAIL ($what): $fault"
    cat "$log"
    failed=1
  else
    echo "ok ($what): status $status"
  fi
}

check "no display set"
# A display number no X server answers on.
check "display without a server" DISPLAY=:397
exit $failed
