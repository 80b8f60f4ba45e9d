#!/usr/bin/env bash
# End-to-end test of a long paste: 1 MB of digits without a space, put on the
# X clipboard, pasted with Ctrl+V at the start of the summary area of the real
# program under Xvfb. A paste takes at most 524,288 characters: the line goes
# in cut, with one message saying so. Then a click on that line must answer
# with its message box, and the buttons must still answer.
#   paste_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"

start_program_under_xvfb "$program"

put_digits_on_clipboard 1000000

# The inside of the summary area.
region=$(text_region "Summary")
before=$(ink_in "$region")
# A click on the instructions gives its message and leaves the focus there.
click_on TEXT "Summary" row 1
close_box 60 "a click on the instructions" instructions
start=$SECONDS
xdotool key --clearmodifiers ctrl+Home ctrl+v
# The pasted digits fill the area's rows once the paste is in.
pasted_in() { awk -v a="$(ink_in "$region")" -v b="$before" 'BEGIN { exit !(a > b * 1.5) }'; }
wait_for 120 "the summary area showing the pasted digits" pasted_in
close_box 120 "a paste past the bound" paste-cut
echo "1 MB pasted, cut and shown within $((SECONDS - start)) s"
# Its first line now begins with the pasted digits and holds no "[".
start=$SECONDS
# The area shows the end of the pasted digits, on every row.
click_on TEXT "Summary" row 1
close_box 120 "a click on the pasted line" pasted
echo "a click on the pasted line answered within $((SECONDS - start)) s"

# The window still answers its buttons.
click_on PUSH_BUTTON "Question 1"
close_box 60 "Answer Question  1 after the paste" question1
close_and_expect_clean_exit "$app" "$work/out.log"
echo "paste end-to-end: passed"
