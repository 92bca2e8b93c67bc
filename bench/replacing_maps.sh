#!/usr/bin/env bash
# Times qx2qx1 on a batch of small maps that replace older outputs against a
# durable peer (bench/durable_copy.cpp: each file written to a temporary
# name, flushed, renamed over the old one), page cache warm, earlier writes
# synced, runs alternated, medians; then counts the fsync calls of each.
# BENCH_BASELINE="/path/to/an/older/qx2qx1 ..." times those too.
#   bash bench/replacing_maps.sh   (BENCH_COUNT=5000 BENCH_BYTES=1024 BENCH_RUNS=7 BENCH_DIR=/tmp BENCH_BUILD=build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/cli/qx2qx1" ] && [ -x "$build/bench/make_bench_map" ] && [ -x "$build/bench/durable_copy" ] ||
    scripts/build.sh "$build" >/dev/null
count=${BENCH_COUNT:-5000}
bytes=${BENCH_BYTES:-1024}
runs=${BENCH_RUNS:-7}
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxreplace.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/maps" "$work/out"
"$build"/bench/make_bench_map --batch random "$bytes" "$count" "$work/maps"
cat "$work"/maps/* > /dev/null
# The older outputs every timed run replaces.
cp -t "$work/out" "$work"/maps/*.map

names=(qx2qx1 durable_copy)
commands=("$build/cli/qx2qx1 -q -o $work/out" "$build/bench/durable_copy $work/out")
. bench/timing.sh
add_baselines "" "-q -o $work/out"
time_one() {  # command; prints microseconds
    local start end
    sync
    start=$(now_ns)
    $1 "$work"/maps/*.map >/dev/null
    end=$(now_ns)
    echo $(( (end - start) / 1000 ))
}

alternate_runs "$runs" time_one
echo "$count maps of $bytes bytes replacing older outputs, medians of $runs alternated runs:"
print_medians durable_copy all

if command -v strace > /dev/null; then
    echo "fsync calls per run:"
    for k in "${!names[@]}"; do
        strace -f -c -e trace=fsync,fdatasync -o "$work/strace.txt" ${commands[$k]} "$work"/maps/*.map > /dev/null
        awk -v n="${names[$k]}" '$NF == "fsync" || $NF == "fdatasync" {t += $4} END { printf "  %-22s %d\n", n, t }' \
            "$work/strace.txt"
    done
fi
