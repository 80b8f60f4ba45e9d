# shellcheck shell=bash
# What the end-to-end tests of the real program under Xvfb share: the
# scripts' preamble with the sanitizer options, a scratch folder $work, the
# ending of the test's processes and its X server at exit, and helpers for
# finding the program's windows and controls, clicking them, closing message
# boxes, and the user's road through both questions and a listing. A test sets
# $app (the program), and may set $clip to a pid that ends with it; the helpers
# set $wm (the window manager's pid), $bus (the accessibility bus's), $main
# (the main window's id) and $app_pid (the pid of the process that owns the
# window, which is $app unless $app wraps the program). $shots, when not
# empty, is a folder for screenshots.
#
# Every step waits for the condition that it needs, with a deadline, never for
# a fixed time (wait_for, wait_for_idle in tools/common.sh). Clicks find their
# targets over the AT-SPI accessibility bus, as a screen reader does; a test
# that clicks sets accessible=1 before it sources this file, and then runs
# itself again inside a session bus of its own (dbus-run-session).

if [ "${accessible:-}" = 1 ] && [ -z "${QUENVARA_SESSION_BUS:-}" ]; then
    exec env QUENVARA_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi

# fail, wait_for, start_xvfb, stop_xvfb and the rest of the scripts' preamble.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.sh"
use_sanitizer_options qt
e2e_folder=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
end_session() {
    kill "${app:-}" "${wm:-}" "${clip:-}" "${bus:-}" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap end_session EXIT

windows() { xdotool search --onlyvisible --name '^Quenvara$' 2>/dev/null || true; }
# Whether the main window is shown; fails at once, with the program's output,
# when the program $app has ended.
main_window_shown() {
    if ! kill -0 "$app" 2>/dev/null; then
        cat "$work/out.log" >&2 2>/dev/null || true
        fail "the program ended before its window appeared"
    fi
    window_shown
}
box_open() { [ "$(windows | grep -vx "$main" | head -n 1)" != "" ]; }
box_closed() { ! box_open; }
window_shown() { [ -n "$(windows)" ]; }

# A small window manager, for focus and for closing the window with Alt+F4;
# it is ready once it has named itself on the root window.
window_manager_up() {
    kill -0 "$wm" 2>/dev/null || fail "the window manager ended: $(cat "$work/wm.log")"
    window_manager_ready
}
start_window_manager() {
    openbox >"$work/wm.log" 2>&1 &
    wm=$!
    wait_for 120 "the window manager starting" window_manager_up
}

# The accessibility bus, inside the test's own session bus, and accessibility
# on in the programs started after it.
bus_has_name() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
    bus=$!
    wait_for 60 "the accessibility bus starting" bus_has_name org.a11y.Bus
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Waits for the main window, activates it, and waits until the program has
# finished starting (its processor idle).
find_main_window() {
    wait_for "${1:-60}" "a window titled Quenvara appearing" main_window_shown
    main=$(windows | head -n 1)
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    app_pid=$(xdotool getwindowpid "$main" 2>/dev/null) || app_pid=$app
    wait_for_idle 60 "$app_pid" "starting"
}

# The usual desktop: an X server of its own (1280x800), the window manager and
# the accessibility bus.
start_desktop() {
    start_xvfb 1280x800
    start_window_manager
    start_accessibility_bus
}
# A runtime folder of the test's own ($XDG_RUNTIME_DIR), so that Qt finds
# nothing there to complain of and a compositor's socket lands in it.
use_own_runtime_folder() {
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# The usual start: the usual desktop, then the program $1, its output in
# $work/out.log, until its window is shown and it is idle.
#   start_program_under_xvfb <program>
start_program_under_xvfb() {
    start_desktop
    "$1" >"$work/out.log" 2>&1 &
    app=$!
    find_main_window 60
}

# A line of $1 sevens, without a space, on the X clipboard (held by $clip),
# once the clipboard gives it out.
clipboard_holds_digits() { [ "$(xclip -selection clipboard -o 2>/dev/null | head -c 10)" = 7777777777 ]; }
put_digits_on_clipboard() {
    head -c "$1" /dev/zero | tr '\0' '7' >"$work/pasted.txt"
    xclip -selection clipboard -quiet -i "$work/pasted.txt" >/dev/null 2>&1 &
    clip=$!
    wait_for 60 "the digits on the clipboard" clipboard_holds_digits
}

# Where a control is in the main window, "x y width height", as the
# accessibility bus reports it; with "row N", the start of the Nth row that a
# text control shows (atspi_locate.py).
#   locate <role> <words of its name> [row N]
locate() {
    /usr/bin/python3 "$e2e_folder/atspi_locate.py" 60 "$@" || fail "cannot find $2 $3 $4"
}
# Clicks the middle of a control, or of a place in a text control (locate).
#   click_on <role> <words of its name> [row N]
click_on() {
    local where x y width height
    where=$(locate "$@") || exit 1
    read -r x y width height <<<"$where"
    xdotool mousemove --window "$main" --sync $((x + width / 2)) $((y + height / 2)) click 1
}
# The inside of a text area as a region of the main window, WIDTHxHEIGHT+X+Y:
# without its frame and without the scroll bar along its right side.
#   text_region <words of its name>
text_region() {
    local where x y width height
    where=$(locate TEXT "$1") || exit 1
    read -r x y width height <<<"$where"
    echo "$((width - 26))x$((height - 8))+$((x + 4))+$((y + 4))"
}

# Waits for a message box, closes it with Enter, and waits until it is gone.
#   close_box <seconds> <what brought it> <name for its screenshot>
close_box() {
    wait_for "$1" "a message box after $2" box_open
    local box
    box=$(windows | grep -vx "$main" | head -n 1)
    [ -n "${shots:-}" ] && import -window "$box" "$shots/box-$3.png"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    wait_for 30 "the box after $2 closing" box_closed
}
# The share of pixels that are not the background, in a region of the window.
ink_in() {
    import -window "$main" "$work/window.png"
    convert "$work/window.png" -crop "$1" +repage -colorspace Gray -threshold 60% \
        -negate -format '%[fx:mean]' info:
}
# Whether a share of ink is above a bound.
ink_above() { awk -v ink="$1" -v bound="$2" 'BEGIN { exit !(ink > bound) }'; }

# Whether the listing area ($listing_region) shows sets; fails at once on a
# message box.
sets_listed() {
    box_closed || fail "clicking a summary line gave a message box"
    local ink
    ink=$(ink_in "$listing_region")
    why="ink $ink"
    ink_above "$ink" 0.01
}

# Question 1, Question 2, then a click on the [1,8] summary line, which must
# list that partition's sets in the right-hand area without a message box.
answer_both_questions_and_list() {
    click_on PUSH_BUTTON "Question 1"
    close_box 60 "Answer Question  1" question1
    click_on PUSH_BUTTON "Question 2"
    close_box 240 "Answer Question 2" question2

    local ink
    listing_region=$(text_region "Prime sets")
    ink=$(ink_in "$listing_region")
    ink_above "$ink" 0.01 && fail "the listing area shows ink before a line is clicked ($ink)"
    # The summary's second row starts the [1,8] line ([9] is short and never
    # wraps).
    click_on TEXT "Summary" row 2
    wait_for 60 "sets listed after a click on the [1,8] line" sets_listed
    # Done with the click, and still no box.
    wait_for_idle 60 "$app_pid" "listing"
    box_closed || fail "clicking a summary line gave a message box"
}

process_ended() { ! kill -0 "$1" 2>/dev/null; }
# Succeeds when the program's standard error, in the file $1, is empty but
# for Qt's notes that the tests' own accessibility client asked after an
# object already gone (a box just closed; Qt 6.8 logs each such question);
# else prints what it wrote and fails.
nothing_but_atspi_notes() {
    local rest
    rest=$(grep -v '^qt\.accessibility\.atspi: Could not find accessible on path: ' "$1" || true)
    [ -z "$rest" ] || { cat "$1" >&2; return 1; }
}
# Closes the window as a user does and waits for the process $1 to end by
# itself; fails unless it exits with status 0 (its output is in $2).
close_and_expect_clean_exit() {
    xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
    wait_for 60 "the program ending after its window closed" process_ended "$1"
    local status=0
    wait "$1" || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$2" >&2
        fail "the program exited with status $status"
    fi
}
