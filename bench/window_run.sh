#!/usr/bin/env bash
# The main window at scale, offscreen: a 50 MiB map of nothing but ladder
# signatures, then a batch of 10,000 small maps, each next to qx2qx1 -q on
# the same maps. Targets: the dense map under 300 MB with no event-loop gap
# over 100 ms; the batch in at most 1.5 x qx2qx1's time, with no event-loop
# gap over 50 ms and under 150 MB.
#   bash bench/window_run.sh   (BENCH_DIR=/tmp BENCH_BUILD=build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/bench/window_bench" ] && [ -x "$build/cli/qx2qx1" ] || scripts/build.sh "$build" >/dev/null
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxwindow.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

qx2qx1_run() {  # source folder; prints "qx2qx1 -q: <ms> ms, peak <MiB> MiB"
    rm -rf "$work/cli-out" && mkdir "$work/cli-out"
    sync
    local start end peak
    start=$(now_ms)
    "$build"/cli/qx2qx1 -q -o "$work/cli-out" "$1"/*.map
    end=$(now_ms)
    rm -rf "$work/cli-out" && mkdir "$work/cli-out"
    peak=$( { /usr/bin/time -f '%M' "$build"/cli/qx2qx1 -q -o "$work/cli-out" "$1"/*.map; } 2>&1 | tail -n 1)
    awk -v t=$((end - start)) -v m="$peak" 'BEGIN { printf "qx2qx1 -q: %d ms, peak %.1f MiB\n", t, m/1024 }'
}

window_run() {  # source folder
    rm -rf "$work/window-out" && mkdir "$work/window-out"
    sync
    echo -n "window:    "
    "$build"/bench/window_bench "$1" "$work/window-out"
}

echo "== 50 MiB map, a ladder signature every 8 bytes"
mkdir "$work/dense"
"$build"/bench/make_bench_map signatures 50 > "$work/dense/dense.map"
qx2qx1_run "$work/dense"
window_run "$work/dense"

echo "== 10,000 maps of 1 KiB, a ladder every 64 bytes"
mkdir "$work/batch"
"$build"/bench/make_bench_map --batch ladders 1024 10000 "$work/batch"
qx2qx1_run "$work/batch"
window_run "$work/batch"
