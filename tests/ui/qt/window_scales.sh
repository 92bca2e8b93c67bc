#!/usr/bin/env bash
# The windows' scales suite on real X screens (Xvfb) of the sizes people
# have, each at 100, 125, 150, 175 and 200 % (Qt's scale factor), the
# 1920 x 1080 screen less a task bar of 48 rows, and once at Xft.dpi 144.
# One X server per screen size; every run is a fresh start of the suite, as
# Qt takes its scale when it starts.
set -euo pipefail
suite=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_RUNTIME_DIR=$scratch QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING

# width height work-area-height
screens=("1366 768 768" "1280 1024 1024" "1920 1080 1032" "2560 1440 1440" "3840 2160 2160")
status=0
for screen in "${screens[@]}"; do
  read -r width height work <<<"$screen"
  # -noreset: the root window's properties outlive each run of the suite.
  xvfb-run -a -s "-screen 0 ${width}x${height}x24 -noreset" bash -c '
    set -u
    suite=$1 width=$2 work=$3
    # The work area as a desktop publishes it.
    xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED _NET_WORKAREA
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, $width, $work"
    status=0
    for scale in 1 1.25 1.5 1.75 2; do
      QT_SCALE_FACTOR=$scale "$suite" -silent || { echo "failed at scale $scale on this screen" >&2; status=1; }
    done
    if [ "$width" = 1280 ]; then
      xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf "Xft.dpi:\t144")"
      "$suite" -silent || { echo "failed at Xft.dpi 144" >&2; status=1; }
    fi
    exit $status' sh "$suite" "$width" "$work" || { echo "on ${width} x ${height}" >&2; status=1; }
done
exit $status
