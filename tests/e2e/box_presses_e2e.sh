#!/usr/bin/env bash
# End-to-end test of presses behind an open box: "Answer Question 1" pressed
# 40 times through its accessibility action, a tenth of a second or so apart,
# as a screen reader or a script can while the box of the first press is open
# (the box blocks the mouse and the keys, not these); then "Answer Question
# 2" pressed behind the same box. One box stays open throughout, Question 2
# does not run, and once the box is closed no other follows: the presses were
# dropped, not queued. Then both questions answer as usual.
#   box_presses_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"

hostile() { /usr/bin/python3 "$here/atspi_hostile.py" "$@"; }
start_program_under_xvfb "$program"

most=$(hostile press "Question 1" 40 0.12)
echo "40 presses of Answer Question 1: at most $most box open"
hostile press "Question 2" 10 0.12 >/dev/null
wait_for_idle 60 "$app_pid" "the presses"
[ "$(hostile boxes)" -eq 1 ] || fail "$(hostile boxes) boxes open after the presses, not 1"
# Question 1 empties the summary; Question 2 would have filled it.
[ -z "$(hostile text Summary)" ] || fail "Question 2 ran behind the box of Question 1"
close_box 60 "the presses" question1
# Nothing was queued behind the box.
wait_for_idle 60 "$app_pid" "closing the box"
[ "$(hostile boxes)" -eq 0 ] || fail "a box opened again after the one open during the presses was closed"
box_closed || fail "a box opened again after the one open during the presses was closed"
echo "after the box closed: no box, the summary as it was"

answer_both_questions_and_list
close_and_expect_clean_exit "$app" "$work/out.log"
echo "box presses end-to-end: passed"
