#!/usr/bin/env bash
# End-to-end test of many long pastes into one line: a line of 5 MB of digits
# without a space on the X clipboard, pasted eight times with Ctrl+V at the
# caret in the summary area of the real program under Xvfb. Each paste gives
# one message saying what was cut, and the area never holds more than the
# bound, however many pastes join; afterwards, with the caret blinking in
# the area, the program uses no processor time worth measuring.
#   paste_storm_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"

# The most characters a text area holds after pastes.
bound=524288
# The processor time the idle program may use over $window seconds, in
# clock ticks (a hundredth of a second each): 1 %.
window=5
allowed=5

start_program_under_xvfb "$program"
put_digits_on_clipboard 5000000
length() { /usr/bin/python3 "$here/atspi_hostile.py" length Summary; }

# A click on the instructions gives its message and leaves the caret there.
click_on TEXT "Summary" row 1
close_box 60 "a click on the instructions" instructions
for paste in 1 2 3 4 5 6 7 8; do
    start=$SECONDS
    xdotool key --clearmodifiers ctrl+v
    close_box 120 "paste $paste of 5 MB" "paste-$paste"
    wait_for_idle 120 "$app_pid" "paste $paste"
    echo "paste $paste: handled within $((SECONDS - start)) s, the area holds $(length) characters"
done
held=$(length)

# The caret blinks in the area; the idle program's processor time over the
# window.
before=$(cpu_ticks "$app_pid") || fail "the program ended"
deadline=$((SECONDS + window))
until [ $SECONDS -ge $deadline ]; do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while idle"
    sleep 0.5
done
after=$(cpu_ticks "$app_pid") || fail "the program ended"
used=$((after - before))
echo "idle after the pastes: $used clock ticks of processor time in $window s"
[ "$held" -le "$bound" ] || fail "after eight pastes the summary area holds $held characters, more than $bound"
[ "$held" -ge $((bound - 1000)) ] || fail "the pastes did not fill the area: it holds $held characters"
[ "$used" -le "$allowed" ] || fail "the idle program used $used clock ticks in $window s, more than $allowed"

# The window still answers its buttons.
click_on PUSH_BUTTON "Question 1"
close_box 60 "Answer Question  1 after the pastes" question1
close_and_expect_clean_exit "$app" "$work/out.log"
echo "paste storm end-to-end: passed"
