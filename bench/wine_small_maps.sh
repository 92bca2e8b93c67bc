#!/usr/bin/env bash
# qx2qx1.exe under Wine on a batch of small maps into a fresh folder, against
# Wine's own "copy" of the same files (page cache warm, earlier writes synced,
# runs alternated, medians). Wine's file calls cost far more than Linux's, so
# only the ratio says anything. BENCH_BASELINE="/path/to/an/older/qx2qx1.exe
# ..." times those too, alternated with the others, for a before/after figure.
#   bash bench/wine_small_maps.sh [build-windows]   (BENCH_COUNT=2000 BENCH_BYTES=1024 BENCH_RUNS=5 BENCH_DIR=/tmp by default)
# The build directory is one that scripts/test_windows.sh made (its Wine prefix).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(cd "${1:-build-windows}" && pwd)
count=${BENCH_COUNT:-2000}
bytes=${BENCH_BYTES:-1024}
runs=${BENCH_RUNS:-5}
wine=/usr/lib/wine/wine64
[ -x "$dir/bin/qx2qx1.exe" ] || cmake --build "$dir" -j4 --target qx2qx1 >/dev/null
[ -x build/bench/make_bench_map ] || cmake --build build -j4 --target make_bench_map >/dev/null
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxwinesmall.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/maps"
build/bench/make_bench_map --batch random "$bytes" "$count" "$work/maps"
cat "$work"/maps/* > /dev/null
"$wine" cmd /c exit  # the prefix's services up before the first timed run

# Every command runs inside the maps' folder, on their short names.
wine_copy() { "$wine" cmd /c copy /y "*.map" "..\\out"; }
names=(qx2qx1.exe copy)
commands=("$wine $dir/bin/qx2qx1.exe -q -o ../out" wine_copy)
. bench/timing.sh
add_baselines "$wine" "-q -o ../out"
time_one() {  # command; prints microseconds
    local start end
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    cd "$work/maps"
    start=$(now_ns)
    if [ "$1" = wine_copy ]; then wine_copy; else $1 *.map; fi >/dev/null
    end=$(now_ns)
    [ "$(ls "$work/out" | wc -l)" = "$count" ] || { echo "$1 left $(ls "$work/out" | wc -l) of $count maps" >&2; exit 1; }
    echo $(( (end - start) / 1000 ))
}

alternate_runs "$runs" time_one
echo "$count maps of $bytes bytes into a fresh folder under Wine, medians of $runs alternated runs:"
print_medians copy
