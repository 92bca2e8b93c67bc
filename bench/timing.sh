# The clock and the median the benchmark scripts share; sourced, not run.
now_ns() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
