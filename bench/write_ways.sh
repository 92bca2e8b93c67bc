#!/usr/bin/env bash
# Times ways of writing a scanned copy of one 256 MiB random map (bench/write_ways.cpp)
# against cp and qx2qx1 (and older builds: BENCH_BASELINE="path/to/qx2qx1 ..."), each into a
# fresh folder, page cache warm, earlier writes synced, runs alternated, medians.
#   bash bench/write_ways.sh   (BENCH_WAYS="cfr cfr-scan copier write ring:4" BENCH_MIB=256
#                               BENCH_RUNS=11 BENCH_DIR=/tmp BENCH_BUILD=build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/cli/qx2qx1" ] && [ -x "$build/bench/write_ways" ] || scripts/build.sh "$build" >/dev/null
runs=${BENCH_RUNS:-11}
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxways.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build"/bench/make_bench_map random "${BENCH_MIB:-256}" > "$work/random.map"
cat "$work/random.map" > /dev/null

names=(qx2qx1 cp)
commands=("$build/cli/qx2qx1 -q -o" "cp")
. bench/timing.sh
add_baselines "" "-q -o"
for way in ${BENCH_WAYS:-cfr cfr-scan copier write ring:4}; do
    names+=("$way")
    commands+=("$build/bench/write_ways ${way/:/ }")
done
time_one() {  # command; prints microseconds
    local start end
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    start=$(now_ns)
    case $1 in
        *" -q -o") $1 "$work/out" "$work/random.map" >/dev/null ;;
        cp) cp "$work/random.map" "$work/out/random.map" ;;
        *) set -- $1; "$1" "$2" "$work/random.map" "$work/out/random.map" ${3:-} ;;
    esac
    end=$(now_ns)
    echo $(( (end - start) / 1000 ))
}

alternate_runs "$runs" time_one
echo "one ${BENCH_MIB:-256} MiB random map into a fresh folder, medians of $runs alternated runs:"
print_medians cp all
