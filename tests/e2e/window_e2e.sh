#!/usr/bin/env bash
# End-to-end test of the real program: starts it under Xvfb with a small window
# manager, presses the buttons with xdotool as a user would, reads the boxes
# that come up, lists a partition's sets, closes the window and checks that the
# program exited cleanly.
#   window_e2e.sh <path to quenvara> [screenshot folder]
set -euo pipefail
program=$(realpath "$1")
shots=${2:-}
[ -z "$shots" ] || mkdir -p "$shots"

# A sanitizer build of the program reports leaks at exit; the system
# libraries' own are listed in the suppressions.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp}

if [ -z "${QUENVARA_E2E_INNER:-}" ]; then
    exec env QUENVARA_E2E_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'kill "${app:-}" "${wm:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 seconds for a command to succeed.
wait_for() {
    local seconds=$1; shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}
windows() { xdotool search --onlyvisible --name '^Quenvara$' 2>/dev/null || true; }
box_open() { [ "$(windows | grep -vx "$main" | head -n 1)" != "" ]; }
box_closed() { ! box_open; }
window_shown() { [ -n "$(windows)" ]; }

# Clicks at a point of the window's client area, given in logical pixels.
click_at() {
    xdotool mousemove --window "$main" "$1" "$2" click 1
}
# Waits for a message box, closes it with Enter, and waits until it is gone.
close_box() {
    wait_for "$1" box_open || fail "no message box after $2"
    local box
    box=$(windows | grep -vx "$main" | head -n 1)
    [ -n "$shots" ] && import -window "$box" "$shots/box-$3.png"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    wait_for 10 box_closed || fail "the box after $2 did not close"
}
# The share of pixels that are not the background, in a region of the window.
ink_in() {
    import -window "$main" "$work/window.png"
    convert "$work/window.png" -crop "$1" +repage -colorspace Gray -threshold 60% \
        -negate -format '%[fx:mean]' info:
}

openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
"$program" >"$work/out.log" 2>&1 &
app=$!

wait_for 30 window_shown || fail "no window titled Quenvara appeared"
main=$(windows | head -n 1)
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
sleep 0.5
[ -n "$shots" ] && import -window "$main" "$shots/window.png"

# Question 1: "Answer Question  1" sits at (301, 96), 148 wide, in logical pixels.
click_at 370 106
close_box 30 "Answer Question  1" question1

# Question 2, "Answer Question 2" at (303, 159).
click_at 370 170
close_box 120 "Answer Question 2" question2
# The second row of the summary starts the [1,8] line ([9] is short and never
# wraps); clicking it lists that partition's sets in the right-hand area.
click_at 500 40
sleep 1
box_closed || fail "clicking a summary line gave a message box"
ink=$(ink_in "140x380+668+16")
awk -v ink="$ink" 'BEGIN { exit !(ink > 0.01) }' || fail "no sets listed (ink $ink)"
[ -n "$shots" ] && import -window "$main" "$shots/window-after.png"

# Close the window as a user does; the program must end by itself, cleanly.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
wait_for 30 bash -c "! kill -0 $app 2>/dev/null" || fail "the program did not end after its window closed"
status=0
wait "$app" || status=$?
if [ "$status" -ne 0 ]; then
    cat "$work/out.log" >&2
    fail "the program exited with status $status"
fi
echo "window end-to-end: passed"
