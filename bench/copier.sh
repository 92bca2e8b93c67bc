#!/usr/bin/env bash
# The pass with its copier thread against copy_file_range on the pass's own
# thread and against a plain in-kernel copy: random maps of several sizes into
# a fresh file, alternated, page cache warm, medians. The program takes the
# thread from 8 MiB on: below it the copies on its own thread are as fast or faster.
#   bash bench/copier.sh   (BENCH_SIZES="1 2 4 16 64 256" MiB, BENCH_RUNS=11 BENCH_DIR=/tmp BENCH_BUILD=build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/bench/copier_bench" ] && [ -x "$build/bench/make_bench_map" ] || scripts/build.sh "$build" >/dev/null
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxcopier.XXXXXX")
trap 'rm -rf "$work"' EXIT
for mib in ${BENCH_SIZES:-1 2 4 16 64 256}; do
    "$build"/bench/make_bench_map random "$mib" > "$work/random.map"
    cat "$work/random.map" > /dev/null
    echo "$mib MiB random map"
    "$build"/bench/copier_bench "$work/random.map" "$work" "${BENCH_RUNS:-11}"
    echo
done
