# The clock and the median the benchmark scripts share; sourced, not run.
now_ns() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Times each entry of the array `commands` RUNS times, one after the other in
# turn so that a change in the machine's load falls on all of them alike, with
# the function TIME_ONE (which takes a command and prints microseconds); the
# times of commands[k] are left in times[k], separated by spaces.
declare -A times
alternate_runs() {  # RUNS TIME_ONE
    local i k
    for ((i = 0; i < $1; i++)); do
        for k in "${!commands[@]}"; do
            times[$k]+="$("$2" "${commands[$k]}") "
        done
    done
}
