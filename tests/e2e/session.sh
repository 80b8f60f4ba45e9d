# What the end-to-end tests of the real program under Xvfb share: the
# scripts' preamble with the sanitizer options, a scratch folder $work, the
# ending of the test's processes and its X server at exit, and helpers for
# finding the program's windows, clicking, closing message boxes, and the
# user's road through both questions and a listing. A test sets $app (the
# program), and may set $clip or $bus, to pids that end with it; the helpers
# set $wm (the window manager's pid) and $main (the main window's id). $shots,
# when not empty, is a folder for screenshots.

# fail, start_xvfb, stop_xvfb and the rest of the scripts' preamble.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.sh"
use_sanitizer_options qt

work=$(mktemp -d)
end_session() {
    kill "${app:-}" "${wm:-}" "${clip:-}" "${bus:-}" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap end_session EXIT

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
    [ -n "${shots:-}" ] && import -window "$box" "$shots/box-$3.png"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    wait_for 10 box_closed || fail "the box after $2 did not close"
}
# The share of pixels that are not the background, in a region of the window.
ink_in() {
    import -window "$main" "$work/window.png"
    convert "$work/window.png" -crop "$1" +repage -colorspace Gray -threshold 60% \
        -negate -format '%[fx:mean]' info:
}

# A small window manager, for focus and for closing the window with Alt+F4.
start_window_manager() {
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 0.5
}

# Waits for the main window and activates it.
find_main_window() {
    wait_for "${1:-30}" window_shown || fail "no window titled Quenvara appeared"
    main=$(windows | head -n 1)
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    sleep 0.5
}

# Question 1, Question 2, then a click on the [1,8] summary line, which must
# list that partition's sets in the right-hand area without a message box.
answer_both_questions_and_list() {
    # "Answer Question  1" sits at (301, 96), 148 wide, in logical pixels.
    click_at 370 106
    close_box 30 "Answer Question  1" question1
    # "Answer Question 2" at (303, 159).
    click_at 370 170
    close_box 120 "Answer Question 2" question2
    # The second row of the summary starts the [1,8] line ([9] is short and
    # never wraps).
    click_at 500 40
    sleep 1
    box_closed || fail "clicking a summary line gave a message box"
    local ink
    ink=$(ink_in "140x380+668+16")
    awk -v ink="$ink" 'BEGIN { exit !(ink > 0.01) }' || fail "no sets listed (ink $ink)"
}

# Closes the window as a user does and waits for the process $1 to end by
# itself; fails unless it exits with status 0 (its output is in $2).
close_and_expect_clean_exit() {
    xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
    wait_for 30 bash -c "! kill -0 $1 2>/dev/null" || fail "the program did not end after its window closed"
    local status=0
    wait "$1" || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$2" >&2
        fail "the program exited with status $status"
    fi
}
