#!/usr/bin/env bash
# The window program starts offscreen and ends as a SIGTERM asks: status 143
# once its event loop has closed the window and main() has cleaned up.
# Usage: window_program_ends_on_term.sh QX2QX1_MAP_CONVERTER
set -euo pipefail
program=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
QT_QPA_PLATFORM=offscreen timeout --preserve-status -s TERM 3 "$program" >"$log" 2>&1 || status=$?
if [ "$status" -ne 143 ]; then
  echo "FAIL: $program ended with status $status"
  cat "$log"
  exit 1
fi
