#!/usr/bin/env bash
# Times qx2qx1 against cp on 256 MiB maps (same file, same disk, page cache
# warm, earlier writes synced, median of several runs), shows qx2qx1's peak memory, then the pass's
# in-memory throughput against memcpy. With BENCH_BASELINE another qx2qx1 (an
# older build) is timed too, alternated with both, in a column of its own.
#   bash bench/run.sh   (BENCH_MIB=256 BENCH_RUNS=7 BENCH_DIR=/tmp BENCH_BUILD=build by default;
#                        BENCH_KINDS="random ..." for some kinds only, BENCH_PASS=0 to leave out
#                        the in-memory pass, BENCH_BASELINE=path/to/qx2qx1)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/cli/qx2qx1" ] && [ -x "$build/bench/pass_bench" ] || scripts/build.sh "$build" >/dev/null
mib=${BENCH_MIB:-256}
runs=${BENCH_RUNS:-7}
baseline=${BENCH_BASELINE:-}
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/qx" "$work/cp" "$work/base"

. bench/timing.sh

time_one() {  # command...; prints microseconds
    local start end
    sync  # no writeback of earlier runs during this one
    start=$(now_ns)
    "$@" >/dev/null
    end=$(now_ns)
    echo $(( (end - start) / 1000 ))
}

# time_named qx|cp|base: times that program on the map of this kind, its
# earlier output removed first.
time_named() {
    rm -f "$work/$1/$kind.map"
    case $1 in
        qx) time_one "$build"/cli/qx2qx1 -q -o "$work/qx" "$map" ;;
        cp) time_one cp "$map" "$work/cp/$kind.map" ;;
        base) time_one "$baseline" -q -o "$work/base" "$map" ;;
    esac
}

printf '%-22s %8s %12s %10s %7s %14s' "map ($mib MiB)" "kind" "qx2qx1 ms" "cp ms" "ratio" "qx2qx1 peak"
[ -z "$baseline" ] || printf ' %12s %7s' "baseline ms" "ratio"
echo
for kind in ${BENCH_KINDS:-random ladders signatures near-miss all-02}; do  # the kinds of bench_maps.h
    map="$work/$kind.map"
    "$build"/bench/make_bench_map "$kind" "$mib" > "$map"
    cat "$map" > /dev/null
    commands=(qx cp)
    [ -z "$baseline" ] || commands+=(base)
    alternate_runs "$runs" time_named
    rm -f "$work/qx/$kind.map"
    peak_kib=$( { /usr/bin/time -f '%M' "$build"/cli/qx2qx1 -q -o "$work/qx" "$map" >/dev/null; } 2>&1 | tail -n 1)
    qx=$(printf '%s\n' ${times[0]} | median)
    cp=$(printf '%s\n' ${times[1]} | median)
    awk -v k="$kind" -v q="$qx" -v c="$cp" -v m="$peak_kib" \
        'BEGIN { printf "%-22s %8s %12.1f %10.1f %7.2f %10.1f MiB", "", k, q/1000, c/1000, q/c, m/1024 }'
    if [ -n "$baseline" ]; then
        base=$(printf '%s\n' ${times[2]} | median)
        awk -v b="$base" -v c="$cp" 'BEGIN { printf " %12.1f %7.2f", b/1000, b/c }'
    fi
    echo
    rm -f "$map" "$work/qx/$kind.map" "$work/cp/$kind.map" "$work/base/$kind.map"
done
if [ "${BENCH_PASS:-1}" != 0 ]; then
    echo
    "$build"/bench/pass_bench --benchmark_min_time=0.5
fi
