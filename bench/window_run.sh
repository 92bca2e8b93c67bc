#!/usr/bin/env bash
# The main window at scale, offscreen: a 50 MiB map of nothing but ladder
# signatures, then a batch of 10,000 small maps, each next to qx2qx1 -q on
# the same maps (page cache warm, earlier writes synced, runs alternated,
# medians). Targets: the dense map under 300 MB with no event-loop gap over
# 100 ms; the batch in at most 1.5 x qx2qx1's time, with no event-loop gap
# over 50 ms and under 150 MB. BENCH_BASELINE="/path/to/an/older/window_bench
# ..." runs those too, alternated with the others, for a before/after figure.
#   bash bench/window_run.sh   (BENCH_RUNS=5 BENCH_DIR=/tmp BENCH_BUILD=build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/bench/window_bench" ] && [ -x "$build/cli/qx2qx1" ] || scripts/build.sh "$build" >/dev/null
runs=${BENCH_RUNS:-5}
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxwindow.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

names=("qx2qx1 -q" window)
commands=("$build/cli/qx2qx1 -q -o" "$build/bench/window_bench")
for baseline in ${BENCH_BASELINE:-}; do
    names+=("$baseline")
    commands+=("$baseline")
done

. bench/timing.sh
# Each run leaves its figures in $work/figures.<k>: one line per run, the
# time in microseconds, then for a window what window_bench printed. A
# window's line gives the medians of its run time and of its longest gap,
# the longest gap of all its runs and its highest peak.
source_dir=
time_one() {  # command; prints microseconds
    local start end out k
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    start=$(now_ns)
    if [ "$1" = "${commands[0]}" ]; then
        $1 "$work/out" "$source_dir"/*.map
        out=
    else
        out=$($1 "$source_dir" "$work/out" 2>/dev/null)
    fi
    end=$(now_ns)
    for k in "${!commands[@]}"; do
        [ "${commands[$k]}" = "$1" ] && echo "$(( (end - start) / 1000 )) $out" >> "$work/figures.$k"
    done
    echo $(( (end - start) / 1000 ))
}

report() {  # title
    local k peak
    rm -f "$work"/figures.*
    times=()
    alternate_runs "$runs" time_one
    rm -rf "$work/out" && mkdir "$work/out"
    peak=$( { /usr/bin/time -f '%M' ${commands[0]} "$work/out" "$source_dir"/*.map; } 2>&1 | tail -n 1)
    echo "== $1, medians of $runs alternated runs (cores: $(taskset -pc $$ | sed 's/.*: //'))"
    # A window's own clock starts at "Convert" and stops when the run has
    # ended; the ratio takes that figure against qx2qx1's whole process.
    local cli
    cli=$(printf '%s\n' ${times[0]} | median)
    awk -v m="$cli" -v p="$peak" 'BEGIN { printf "  %-28s %8.1f ms                           peak %6.1f MiB\n", "qx2qx1 -q", m/1000, p/1024 }'
    for k in "${!names[@]}"; do
        [ "$k" -eq 0 ] && continue
        # "run 1072 ms, longest event-loop gap 73 ms, peak memory 89.6 MiB, 230004 log lines"
        local fields med gap worst
        fields=$(sed 's/^[0-9]* run \([0-9]*\) ms, longest event-loop gap \([0-9]*\) ms, peak memory \([0-9.]*\) MiB, \([0-9]*\) log lines$/\1 \2 \3 \4/' "$work/figures.$k")
        med=$(echo "$fields" | awk '{print $1}' | median)
        gap=$(echo "$fields" | awk '{print $2}' | median)
        worst=$(echo "$fields" | awk '$2 > g {g = $2} $3 > p {p = $3} {l = $4} END {print g, p, l}')
        awk -v n="${names[$k]}" -v med="$med" -v cli="$cli" -v gap="$gap" -v worst="$worst" 'BEGIN { split(worst, w, " ")
            printf "  %-28s %8.1f ms  %5.2f x qx2qx1  longest gap %3d ms (worst run %3d)  peak %6.1f MiB  %d log lines\n",
                   n, med, med * 1000 / cli, gap, w[1], w[2], w[3] }'
    done
}

mkdir "$work/dense" "$work/batch"
"$build"/bench/make_bench_map signatures 50 > "$work/dense/dense.map"
"$build"/bench/make_bench_map --batch ladders 1024 10000 "$work/batch"
cat "$work"/dense/* "$work"/batch/* > /dev/null

source_dir="$work/dense"
report "50 MiB map, a ladder signature every 8 bytes"
source_dir="$work/batch"
report "10,000 maps of 1 KiB, a ladder every 64 bytes"
echo "load: $(uptime | sed 's/.*load/load/')"
