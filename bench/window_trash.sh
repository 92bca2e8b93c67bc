#!/usr/bin/env bash
# The Linux window converting small maps in place, each original kept (sent
# to a Trash that already holds many items), against the same run replacing
# older conversions of the same maps (the same flushes, nothing kept), both
# offscreen, the window's own clock from "Convert" to the run's end, runs
# alternated, medians. Target: kept at most 1.25 x replacing. The Trash is
# this script's own (XDG_DATA_HOME in its scratch folder), filled afresh
# before each run. BENCH_BASELINE="/path/to/an/older/window_bench ..." runs
# those too, alternated with this build's, for a before/after figure.
#   bash bench/window_trash.sh   (BENCH_COUNT=2000 BENCH_BYTES=1024 BENCH_TRASH=5000 BENCH_RUNS=5 BENCH_DIR=/tmp BENCH_BUILD=build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
[ -x "$build/bench/window_bench" ] && [ -x "$build/cli/qx2qx1" ] || scripts/build.sh "$build" >/dev/null
count=${BENCH_COUNT:-2000}
bytes=${BENCH_BYTES:-1024}
filled=${BENCH_TRASH:-5000}
runs=${BENCH_RUNS:-5}
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxtrash.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_DATA_HOME="$work/home/data"

. bench/timing.sh
mkdir "$work/maps"
"$build"/bench/make_bench_map --batch ladders "$bytes" "$count" "$work/maps"
"$build"/cli/qx2qx1 -q -o "$work/conversions" "$work/maps"/*.map
# A Trash of earlier items, copied in before each run.
mkdir -p "$work/full/files" "$work/full/info"
for ((i = 0; i < filled; i++)); do
    echo "item $i" > "$work/full/files/item$i.txt"
    printf '[Trash Info]\nPath=/elsewhere/item%d.txt\nDeletionDate=2026-01-01T00:00:00\n' "$i" \
        > "$work/full/info/item$i.txt.trashinfo"
done

programs=("$build/bench/window_bench" ${BENCH_BASELINE:-})
commands=()
names=()
for program in "${programs[@]}"; do
    commands+=("kept $program" "replacing $program")
    label=$([ "$program" = "${programs[0]}" ] && echo "this build" || basename "$(dirname "$(dirname "$program")")")
    names+=("$label, originals kept" "$label, replacing conversions")
done

time_one() {  # "SCENARIO PROGRAM"; prints the window's run time in microseconds
    local scenario=${1%% *} program=${1#* } out
    rm -rf "$work/run" "$XDG_DATA_HOME"
    mkdir -p "$work/run" "$XDG_DATA_HOME"
    cp -a "$work/full" "$XDG_DATA_HOME/Trash"
    if [ "$scenario" = kept ]; then
        cp "$work/maps"/*.map "$work/run/"
        sync
        out=$("$program" "$work/run" "$work/run" 2>&1)
        [ "$(ls "$XDG_DATA_HOME/Trash/files" | wc -l)" -eq $((filled + count)) ] ||
            { echo "originals not all in the Trash: $out" >&2; exit 1; }
    else
        mkdir "$work/run/src" && cp "$work/maps"/*.map "$work/run/src/"
        cp -r "$work/conversions" "$work/run/dst"
        sync
        out=$("$program" "$work/run/src" "$work/run/dst" 2>&1)
        [ "$(ls "$XDG_DATA_HOME/Trash/files" | wc -l)" -eq "$filled" ] ||
            { echo "an older conversion was kept: $out" >&2; exit 1; }
    fi
    # "run 1072 ms, longest event-loop gap 73 ms, ..."
    echo "$out" | sed -n 's/^run \([0-9]*\) ms.*/\1/p' | awk '{print $1 * 1000}'
}

alternate_runs "$runs" time_one
echo "$count maps of $bytes bytes in the Linux window, the Trash holding $filled items; medians of $runs alternated runs:"
for k in "${!names[@]}"; do
    m=$(printf '%s\n' ${times[$k]} | median)
    peer=$(printf '%s\n' ${times[$((k - k % 2 + 1))]} | median)
    all=$(printf '%s\n' ${times[$k]} | sort -n | awk '{printf "%s%.0f", (NR > 1 ? " " : ""), $1/1000}')
    awk -v n="${names[$k]}" -v m="$m" -v c="$peer" -v a="$all" \
        'BEGIN { printf "  %-44s %8.1f ms  %5.2f x replacing   (runs, ms: %s)\n", n, m/1000, m/c, a }'
done
echo "load: $(uptime | sed 's/.*load/load/')"
