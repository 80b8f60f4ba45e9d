# shellcheck shell=bash
# A Wayland compositor for the end-to-end tests: weston with its X11 back end,
# inside the test's X server, on a socket of its own in a private runtime
# folder. Sourced after session.sh; sets $weston (its pid) and
# $weston_window (its X window, where keys for the program are sent).

: "${work:?wayland_session.sh is sourced after session.sh}"
use_own_runtime_folder
export WAYLAND_DISPLAY=quenvara-test

weston_up() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && [ -n "$(weston_windows)" ]; }
# Starts weston with one output of $1 x $2 and waits until it takes clients.
start_weston() {
    weston --backend=x11-backend.so --width="$1" --height="$2" --socket="$WAYLAND_DISPLAY" \
        --idle-time=0 >"$work/weston.log" 2>&1 &
    weston=$!
    wait_until 30 weston_up || { cat "$work/weston.log" >&2; fail "weston did not start"; }
    weston_window=$(weston_windows | head -n 1)
    # The pointer enters weston's window from outside, so that weston takes
    # the X keyboard focus and knows where the pointer stands (it does not
    # learn of a pointer that was already there when its window appeared).
    xdotool mousemove --sync 1270 790 mousemove --sync --window "$weston_window" $(($1 / 2)) $(($2 / 2))
}
# Sends keys to the compositor, which hands them to its active window.
send_keys() {
    xdotool key --clearmodifiers "$@"
}
# Where the program's pale yellow statement shows in a picture of the output,
# as "+X +Y"; empty while it does not show.
statement_corner() {
    import -window "$weston_window" "$work/output.png"
    convert "$work/output.png" -fill black +opaque '#FFFFDC' -fill white -opaque '#FFFFDC' -trim \
        -format '%[fx:w > 50 ? 1 : 0] %X %Y' info: 2>/dev/null | sed -n 's/^1 //p'
}
program_window_shown() { [ -n "$(statement_corner)" ]; }

# Activates the program's window by a click on its statement (weston does not
# always give a new window the keyboard).
activate_program_window() {
    local corner
    corner=$(statement_corner)
    [ -n "$corner" ] || fail "the program's window does not show"
    local x=${corner%% *} y=${corner##* }
    xdotool mousemove --window "$weston_window" $((x + 10)) $((y + 10)) \
        mousemove --window "$weston_window" $((x + 20)) $((y + 20)) click 1
}
weston_windows() { xdotool search --class weston 2>/dev/null || true; }
stop_weston() {
    kill "${weston:-}" 2>/dev/null || true
    wait "${weston:-}" 2>/dev/null || true
    weston=
}
# The compositor ends with the test.
trap 'stop_weston; end_session' EXIT
