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
