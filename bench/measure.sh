# What the window benchmarks read of a running program: sourced.
# CPU ticks of all its threads, the ended ones included; of its first thread, the one that
# handles the window; and the median of numbers on standard input, one a line.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ui_ticks() { awk '{print $14 + $15}' "/proc/$1/task/$1/stat"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
