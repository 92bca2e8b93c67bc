#!/usr/bin/env bash
# Times qx2qx1 against cp on a batch of small maps into a fresh folder (page
# cache warm, earlier writes synced, runs alternated, medians), and counts the
# system calls each makes per map. BENCH_BASELINE="/path/to/an/older/qx2qx1 ..."
# times those too, alternated with the others, for a before/after figure.
#   bash bench/small_maps.sh   (BENCH_COUNT=10000 BENCH_BYTES=1024 BENCH_RUNS=7 BENCH_DIR=/tmp BENCH_BUILD=build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/cli/qx2qx1" ] && [ -x "$build/bench/make_bench_map" ] || scripts/build.sh "$build" >/dev/null
count=${BENCH_COUNT:-10000}
bytes=${BENCH_BYTES:-1024}
runs=${BENCH_RUNS:-7}
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxsmall.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/maps"
"$build"/bench/make_bench_map --batch random "$bytes" "$count" "$work/maps"
cat "$work"/maps/* > /dev/null

names=(qx2qx1 cp)
commands=("$build/cli/qx2qx1 -q -o $work/out" "cp -t $work/out")
. bench/timing.sh
add_baselines "" "-q -o $work/out"
time_one() {  # command; prints microseconds
    local start end
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    start=$(now_ns)
    $1 "$work"/maps/*.map >/dev/null
    end=$(now_ns)
    echo $(( (end - start) / 1000 ))
}

alternate_runs "$runs" time_one
echo "$count maps of $bytes bytes into a fresh folder, medians of $runs alternated runs:"
print_medians cp

if command -v strace > /dev/null; then
    echo "system calls per map:"
    for k in "${!names[@]}"; do
        rm -rf "$work/out" && mkdir "$work/out"
        strace -f -c -o "$work/strace.txt" ${commands[$k]} "$work"/maps/*.map > /dev/null
        awk -v n="${names[$k]}" -v count="$count" '$NF == "total" {t = $4} $NF == "openat" {o = $4}
            END { printf "  %-14s %5.1f (%.1f openat)\n", n, t/count, o/count }' "$work/strace.txt"
    done
fi
