#!/usr/bin/env bash
# How the cost of qx2qx1 -q and of cp grows: time and peak memory against the
# size of one map (1 KiB to 4 GiB) and against the number of 1 KiB maps (1 to
# 100,000), into a fresh folder, page cache warm, earlier writes synced, runs
# alternated, medians. Each row also gives the time added per added byte (or
# map) since the row above: the slope, which stays level on a straight line;
# and a run of /bin/true, alternated with the others, for the cost of starting
# a program at all (high on a loaded machine).
#   bash bench/growth.sh   (BENCH_SIZES="1K 1M 64M 1G 4G" BENCH_COUNTS="1 10 100 1000 10000 100000"
#                           BENCH_RUNS=<runs of every row> BENCH_DIR=/tmp BENCH_BUILD=build by default)
# A map past 1 MiB is its first MiB of random bytes (the map bit 20, a zero
# tail as in every batch map of make_bench_map) followed by a hole, which reads
# as zeros: a 4 GiB map needs 1 MiB of disk where the file system keeps holes.
# Both programs write every byte (cp with --sparse=never, or it would leave the
# hole out), but only qx2qx1 reads the hole: cp finds it with SEEK_HOLE and
# writes zeros. BENCH_DENSE=1 makes every map random bytes to its end (sizes in
# whole MiB), for a like-for-like ratio at the cost of the disk space. A row
# whose map and output do not fit in the free space is skipped, and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=${BENCH_BUILD:-build}
[ -x "$build/cli/qx2qx1" ] && [ -x "$build/bench/make_bench_map" ] || scripts/build.sh "$build" >/dev/null
build=$(cd "$build" && pwd)  # the runs work inside the maps' folder
sizes=(${BENCH_SIZES-1K 1M 64M 1G 4G})  # set but empty: no such sweep
counts=(${BENCH_COUNTS-1 10 100 1000 10000 100000})
dense=${BENCH_DENSE:-}
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxgrowth.XXXXXX")
trap 'rm -rf "$work"' EXIT
# 100,000 names outgrow the default limit on a command line (a quarter of the stack limit).
ulimit -S -s $((64 * 1024)) 2>/dev/null || true

. bench/timing.sh

qx=("$build/cli/qx2qx1" -q -o "$work/out")
cp=(cp --sparse=never -t "$work/out")

time_one() {  # command...; prints microseconds
    local start end
    rm -rf "$work/out" && mkdir "$work/out"
    sync  # no writeback of earlier runs during this one
    start=$(now_ns)
    "$@" >/dev/null
    end=$(now_ns)
    echo $(( (end - start) / 1000 ))
}

peak_kib() {  # command...; prints the peak resident memory in KiB
    rm -rf "$work/out" && mkdir "$work/out"
    sync
    { /usr/bin/time -f '%M' "$@" >/dev/null; } 2>&1 | tail -n 1
}

free_bytes() { df -P -B1 "$work" | awk 'NR == 2 { print $4 }'; }

bytes_of() {  # 1K, 64M, 4G...; prints bytes
    numfmt --from=iec "$1"
}

runs_for() {  # UNITS SMALL LARGE: 9 runs up to SMALL units, 5 up to LARGE, 3 past it
    if [ -n "${BENCH_RUNS:-}" ]; then echo "$BENCH_RUNS"
    elif (($1 <= $2)); then echo 9
    elif (($1 <= $3)); then echo 5
    else echo 3
    fi
}

# time_named qx|cp|true: times that command on the files of the row being measured.
time_named() {
    case $1 in
        qx) time_one "${qx[@]}" "${files[@]}" ;;
        cp) time_one "${cp[@]}" "${files[@]}" ;;
        true) time_one /bin/true ;;
    esac
}

# measure LABEL UNITS RUNS FILE...: times both programs on the files (named
# from the current folder, which keeps 100,000 names short) and prints a row,
# with the slope from the row before in prev_units, prev_qx and prev_cp.
measure() {
    local label=$1 units=$2 runs=$3
    shift 3
    local files=("$@")
    commands=(qx cp true)
    alternate_runs "$runs" time_named
    local qx_us cp_us floor_us qx_peak cp_peak
    qx_us=$(printf '%s\n' ${times[0]} | median)
    cp_us=$(printf '%s\n' ${times[1]} | median)
    floor_us=$(printf '%s\n' ${times[2]} | median)
    qx_peak=$(peak_kib "${qx[@]}" "$@")
    cp_peak=$(peak_kib "${cp[@]}" "$@")
    rm -rf "$work/out"
    awk -v l="$label" -v r="$runs" -v q="$qx_us" -v c="$cp_us" -v f="$floor_us" -v qm="$qx_peak" -v cm="$cp_peak" \
        -v u="$units" -v pu="$prev_units" -v pq="$prev_qx" -v pc="$prev_cp" -v scale="$slope_scale" '
        function slope(t, pt) { return pu == "" ? "-" : sprintf("%.3g", (t - pt) * scale / (u - pu)) }
        BEGIN { printf "  %-8s %4d %11.1f %11.1f %6.2f %11s %11s %9.1f %9.1f %9.1f\n",
                       l, r, q/1000, c/1000, q/c, slope(q, pq), slope(c, pc), qm/1024, cm/1024, f/1000 }'
    prev_units=$units prev_qx=$qx_us prev_cp=$cp_us
}

header() {  # the unit of the slope
    printf '  %-8s %4s %11s %11s %6s %11s %11s %9s %9s %9s\n' \
        "" runs "qx2qx1 ms" "cp ms" ratio "qx2qx1" "cp" "qx2qx1" "cp" "true ms"
    printf '  %-8s %4s %11s %11s %6s %11s %11s %9s %9s %9s\n' \
        "" "" median median "" "$1" "$1" "peak MiB" "peak MiB" median
}

size_sweep() {  # one map of each size in sizes
    echo "One map, by size:"
    slope_scale=1000  # microseconds per byte to nanoseconds per byte
    header "ns/byte"
    prev_units='' prev_qx='' prev_cp=''
    mkdir "$work/one"
    for size in "${sizes[@]}"; do
        bytes=$(bytes_of "$size")
        need=$(( (dense ? 2 : 1) * bytes + (64 << 20) ))  # the output, and a dense map itself
        if (( $(free_bytes) < need )); then
            echo "  $size: skipped, it needs $(numfmt --to=iec "$need") and $(numfmt --to=iec "$(free_bytes)") is free"
            continue
        fi
        map="$work/one/m00000.map"
        if [ -n "$dense" ] && ((bytes > 1 << 20)); then
            "$build"/bench/make_bench_map random $((bytes >> 20)) > "$map"
            truncate -s -16 "$map" && truncate -s +16 "$map"  # the zero tail a batch map has
        else
            "$build"/bench/make_bench_map --batch random $((bytes < 1 << 20 ? bytes : 1 << 20)) 1 "$work/one"
            truncate -s "$bytes" "$map"
        fi
        allocated=$(( $(stat -c '%b * %B' "$map") ))
        cat "$map" > /dev/null
        cd "$work/one"
        measure "$(numfmt --to=iec-i --suffix=B --format=%.0f "$bytes")" "$bytes" "$(runs_for "$bytes" $((64 << 20)) $((1 << 30)))" m00000.map
        cd "$repo"
        [ -n "$dense" ] || (( bytes <= 1 << 20 || allocated < bytes )) || echo "  (the file system gave no hole: the map took $(numfmt --to=iec "$allocated") of disk)"
        rm -f "$map"
    done
}

count_sweep() {  # count maps of 1 KiB for each count in counts
    echo "Maps of 1 KiB, by number:"
    slope_scale=1  # microseconds per map
    header "us/map"
    prev_units='' prev_qx='' prev_cp=''
    block=$(stat -f -c '%S' "$work")
    for count in "${counts[@]}"; do
        need=$(( 2 * count * ((1024 + block - 1) / block * block) + (64 << 20) ))
        if (( $(free_bytes) < need )); then
            echo "  $count maps: skipped, they need $(numfmt --to=iec "$need") and $(numfmt --to=iec "$(free_bytes)") is free"
            continue
        fi
        maps="$work/n$count"
        mkdir "$maps"
        "$build"/bench/make_bench_map --batch random 1024 "$count" "$maps"
        cd "$maps"
        cat -- *.map > /dev/null
        measure "$count" "$count" "$(runs_for "$count" 1000 10000)" *.map
        cd "$repo"
        rm -rf "$maps"
    done
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg);" \
     "$(df -PT "$work" | awk 'NR == 2 { print $2 " on " $1 }')"
echo "qx2qx1 -q -o DIR against cp --sparse=never -t DIR, into a fresh folder; medians of alternated runs"
echo "maps past 1 MiB: $([ -n "$dense" ] && echo "random bytes to their end" || echo "1 MiB of random bytes, then a hole")"
echo "us/map and ns/byte: the time added per map or byte since the row above; true ms: a run of"
echo "/bin/true alternated with the others, the floor under every row on this machine"
((${#sizes[@]} == 0)) || { echo; size_sweep; }
((${#counts[@]} == 0)) || { echo; count_sweep; }
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
