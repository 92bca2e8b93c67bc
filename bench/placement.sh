#!/usr/bin/env bash
# What a safe placement costs: qx2qx1 on a 256 MiB map into an empty
# directory (a fresh output, not flushed) and over an older output of the
# same name (flushed to disk before it replaces the old one, the directory
# after), median of several runs; then the peak memory of --check on a map
# with a warning every 9 bytes, which it reports as it goes.
#   bash bench/placement.sh   (BENCH_MIB=256 BENCH_RUNS=5 BENCH_CHECK_MIB=50 BENCH_DIR=/tmp BENCH_BUILD=build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/cli/qx2qx1" ] && [ -x "$build/bench/make_bench_map" ] || scripts/build.sh "$build" >/dev/null
mib=${BENCH_MIB:-256}
runs=${BENCH_RUNS:-5}
check_mib=${BENCH_CHECK_MIB:-50}
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxplace.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

. bench/timing.sh
time_ms() {  # command...; prints milliseconds
    local start end
    sync
    start=$(now_ns)
    "$@" >/dev/null
    end=$(now_ns)
    awk -v d=$((end - start)) 'BEGIN { printf "%.1f\n", d / 1e6 }'
}

map="$work/random.map"
"$build"/bench/make_bench_map random "$mib" > "$map"
cat "$map" > /dev/null
fresh=() replace=()
for ((i = 0; i < runs; i++)); do
    rm -f "$work/out/random.map"
    fresh+=("$(time_ms "$build"/cli/qx2qx1 -q -o "$work/out" "$map")")
    replace+=("$(time_ms "$build"/cli/qx2qx1 -q -o "$work/out" "$map")")  # over the one just made
done
printf '%-40s %10s\n' "qx2qx1 -q, $mib MiB random map" "median ms"
printf '%-40s %10s\n' "fresh output (no flush)" "$(printf '%s\n' "${fresh[@]}" | median)"
printf '%-40s %10s\n' "replacing an older output (flushed)" "$(printf '%s\n' "${replace[@]}" | median)"
rm -f "$map" "$work/out/random.map"

echo
check_map="$work/missed.map"
"$build"/bench/make_bench_map missed "$check_mib" > "$check_map"
peak_kib=$( { /usr/bin/time -f '%M' "$build"/cli/qx2qx1 --check "$check_map" >/dev/null; } 2>&1 | tail -n 1)
lines=$("$build"/cli/qx2qx1 --check "$check_map" | wc -l)
awk -v m="$peak_kib" -v l="$lines" -v s="$check_mib" \
    'BEGIN { printf "qx2qx1 --check, %d MiB map, a warning every 9 bytes: %d report lines, peak %.1f MiB\n", s, l, m/1024 }'
