#!/usr/bin/env bash
# Benchmark of a long paste into the real program under Xvfb, beside the
# offscreen one (paste_bench.cpp): a line of digits without a space put on the
# X clipboard and pasted with Ctrl+V at the start of the summary area, then
# keys typed after it one by one. Each step's cost is the processor time the
# program used until it went idle again (user and system, all threads, the
# clipboard transfer included); the memory is the program's peak resident set.
# With the paste bound (524,288 characters) a longer line is cut and a
# message says so; its box is closed before the keys, and its closing is not
# counted. Prints one line of figures, and appends it to a CSV file if given.
#   paste_x_bench.sh <path to quenvara> [bytes (5242880)] [keys (5)] [csv file]
set -euo pipefail
program=$(realpath "$1")
bytes=${2:-5242880}
keys=${3:-5}
csv=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/../tests/e2e/session.sh"
start_program_under_xvfb "$program"
put_digits_on_clipboard "$bytes"
# The focus into the summary: a click on the instructions, and its message.
click_on TEXT "Summary" row 1
close_box 60 "a click on the instructions" instructions
xdotool key --clearmodifiers ctrl+Home
wait_for_idle 60 "$app_pid" "moving the caret"
ticks_per_second=$(getconf CLK_TCK)
seconds_since() { awk -v a="$1" -v b="$(cpu_ticks "$app_pid")" -v t="$ticks_per_second" 'BEGIN { printf "%.2f", (b - a) / t }'; }

before=$(cpu_ticks "$app_pid")
xdotool key --clearmodifiers ctrl+v
wait_for_idle 300 "$app_pid" "pasting"
paste_s=$(seconds_since "$before")
cut=no
# A paste past the bound (524,288 characters, one byte each here) is told in
# a box, which the window manager may map after the program has gone idle:
# close_box waits for it.
if [ "$bytes" -gt 524288 ]; then
    cut=yes
    close_box 60 "the paste" paste
fi
wait_for_idle 60 "$app_pid" "closing the box"

worst_key_s=0
total=0
for ((i = 0; i < keys; ++i)); do
    before=$(cpu_ticks "$app_pid")
    xdotool key --clearmodifiers 8
    wait_for_idle 120 "$app_pid" "a key after the paste"
    key_s=$(seconds_since "$before")
    total=$(awk -v a="$total" -v b="$key_s" 'BEGIN { print a + b }')
    worst_key_s=$(awk -v a="$worst_key_s" -v b="$key_s" 'BEGIN { print (b > a) ? b : a }')
done
mean_key_s=$(awk -v a="$total" -v n="$keys" 'BEGIN { printf "%.2f", a / n }')
peak_mb=$(awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$app_pid/status")
line="$bytes,$paste_s,$mean_key_s,$worst_key_s,$peak_mb,$cut"
header=bytes,paste_cpu_s,key_cpu_s_mean,key_cpu_s_worst,peak_MB,cut
echo "$header"
echo "$line"
if [ -n "$csv" ]; then
    [ -s "$csv" ] || echo "$header" >"$csv"
    echo "$line" >>"$csv"
fi
close_and_expect_clean_exit "$app" "$work/out.log"
