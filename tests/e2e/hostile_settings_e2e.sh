#!/usr/bin/env bash
# End-to-end test of the program under display settings Qt cannot draw with:
# QT_SCALE_FACTOR of 0, -0, nan, inf, 0.001, 1e-7 and 1e7,
# QT_SCREEN_SCALE_FACTORS=inf, and an X screen of 8 bits per pixel. Each time
# the program must either name the setting in one line, run as without it and
# answer Question 1, or refuse in one sentence with exit status 1; and never
# crash, hang without a window, or draw a sanitizer's report (the test build
# carries AddressSanitizer and UndefinedBehaviorSanitizer).
#   hostile_settings_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# Question 1's button is found over the accessibility bus.
accessible=1
source "$here/session.sh"

# A runtime folder of its own, so that Qt has nothing of its own to say.
use_own_runtime_folder
start_desktop

# Runs the program with the setting $1=$2: one line naming it on standard
# error (its value as $3 shows it, where given: control characters escaped),
# Question 1 answered, Alt+F4 ending it with status 0 and nothing else on
# standard error.
expect_ignored() {
    env "$1=$2" "$program" >"$work/out" 2>"$work/err" </dev/null &
    app=$!
    find_main_window 60
    close_and_expect_clean_exit_after_question1
    local expected="Quenvara: $1=${3-$2} is ignored: a scale factor must be a number from 0.1 to 10"
    [ "$(cat "$work/err")" = "$expected" ] ||
        { cat "$work/err" >&2; fail "$1=$2: standard error is not the one line: $expected"; }
    echo "$1=$2: ignored, Question 1 answered"
}
close_and_expect_clean_exit_after_question1() {
    click_on PUSH_BUTTON "Question 1"
    close_box 30 "Answer Question  1" question1
    close_and_expect_clean_exit "$app" "$work/err"
    app=
}

for value in 0 -0 nan inf 0.001 1e-7 1e7; do
    expect_ignored QT_SCALE_FACTOR "$value"
done
expect_ignored QT_SCREEN_SCALE_FACTORS inf
expect_ignored QT_SCALE_FACTOR $'2\e[31m' '2\x1b[31m'
stop_xvfb

# An 8-bit screen: one sentence, status 1, no window left behind.
start_xvfb 1024x768x8
status=0
timeout 60 "$program" >"$work/out" 2>"$work/err" </dev/null || status=$?
[ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "on an 8-bit screen: exit status $status, not 1"; }
expected="Quenvara cannot draw on this screen: it shows 8-bit colour, and the program needs at least 16-bit colour"
[ "$(cat "$work/err")" = "$expected" ] || { cat "$work/err" >&2; fail "on an 8-bit screen: not the one sentence"; }
echo "8-bit screen: $(cat "$work/err")"
echo "hostile settings end-to-end: passed"
