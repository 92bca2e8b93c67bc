# The clock and the median the benchmark scripts share; sourced, not run.
now_ns() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Times each entry of the array `commands` RUNS times, one after the other in
# turn so that a change in the machine's load falls on all of them alike, with
# the function TIME_ONE (which takes a command and prints microseconds); the
# times of commands[k] are left in times[k], separated by spaces. Every other
# round goes backwards, so that each entry runs as often after one entry as
# after another: a run leaves the machine in a state the next one pays for
# (here, a 4 GiB output of cp deleted on a disk mounted with discard cost the
# program that wrote 4 GiB next up to four times its time), and a fixed order
# hands that bill always to the same one.
declare -A times
alternate_runs() {  # RUNS TIME_ONE
    local i j k n=${#commands[@]}
    times=()
    for ((i = 0; i < $1; i++)); do
        for ((j = 0; j < n; j++)); do
            k=$((i % 2 ? n - 1 - j : j))
            times[$k]+="$("$2" "${commands[$k]}") "
        done
    done
}

# Adds each program of BENCH_BASELINE (older builds, for a before/after
# figure) to the arrays `names` and `commands`, run as "PREFIX PROGRAM ARGS".
add_baselines() {  # PREFIX ARGS
    local baseline
    for baseline in ${BENCH_BASELINE:-}; do
        names+=("$(basename "$baseline")")
        commands+=("${1:+$1 }$baseline $2")
    done
}

# Prints a row for each entry of `names`: the median of its times and its
# ratio to the peer's (entry 1), which the ratio's column is named after;
# with ALL set, the sorted runs too, in milliseconds.
print_medians() {  # PEER [ALL]
    local k m all peer_median
    peer_median=$(printf '%s\n' ${times[1]} | median)
    for k in "${!names[@]}"; do
        m=$(printf '%s\n' ${times[$k]} | median)
        all=''
        [ -z "${2:-}" ] || all=$(printf '%s\n' ${times[$k]} | sort -n |
            awk '{printf "%s%.0f", (NR > 1 ? " " : "   (runs, ms: "), $1/1000} END {printf ")"}')
        awk -v n="${names[$k]}" -v m="$m" -v c="$peer_median" -v p="$1" -v a="$all" \
            'BEGIN { printf "  %-22s %9.1f ms  %5.2f x %s%s\n", n, m/1000, m/c, p, a }'
    done
}
