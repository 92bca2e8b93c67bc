#!/usr/bin/env bash
# Installs what is needed, builds the program and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<TEXT
There is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
The build is done. Without a window, convert maps with the command line program:
  build/cli/qx2qx1 -o DESTINATION MAP...     (build/cli/qx2qx1 --help tells more)
To show the window on a virtual display, start it under xvfb-run:
  xvfb-run build/QX2QX1_map_converter
TEXT
  exit 1
fi
exec build/QX2QX1_map_converter "$@"
