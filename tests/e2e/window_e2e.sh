#!/usr/bin/env bash
# End-to-end test of the real program: starts it under Xvfb with a small window
# manager, presses the buttons with xdotool as a user would (finding them over
# the accessibility bus), reads the boxes that come up, lists a partition's
# sets, closes the window and checks that the program exited cleanly.
#   window_e2e.sh <path to quenvara> [screenshot folder]
set -euo pipefail
program=$(realpath "$1")
shots=${2:-}
[ -z "$shots" ] || mkdir -p "$shots"
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"
# An X server of its own, on a display number it picks.
start_program_under_xvfb "$program"
[ -n "$shots" ] && import -window "$main" "$shots/window.png"
answer_both_questions_and_list
[ -n "$shots" ] && import -window "$main" "$shots/window-after.png"

# Close the window as a user does; the program must end by itself, cleanly.
close_and_expect_clean_exit "$app" "$work/out.log"
echo "window end-to-end: passed"
