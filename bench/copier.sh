#!/usr/bin/env bash
# The pass with its copier thread against copy_file_range on the pass's own
# thread and against a plain in-kernel copy: one random map into a fresh
# file, alternated, page cache warm, medians.
#   bash bench/copier.sh   (BENCH_MIB=256 BENCH_RUNS=11 BENCH_DIR=/tmp BENCH_BUILD=build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/bench/copier_bench" ] && [ -x "$build/bench/make_bench_map" ] || scripts/build.sh "$build" >/dev/null
mib=${BENCH_MIB:-256}
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxcopier.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build"/bench/make_bench_map random "$mib" > "$work/random.map"
cat "$work/random.map" > /dev/null
echo "$mib MiB random map"
"$build"/bench/copier_bench "$work/random.map" "$work" "${BENCH_RUNS:-11}"
