#!/usr/bin/env bash
# End-to-end test of the real program under Wayland: weston, with its X11 back
# end on Xvfb so that keys can be sent to it, and the program on Qt's Wayland
# platform. The program must start with nothing on standard error and answer
# both questions (through the AT-SPI bus, which reaches the window there),
# survive a maximise 0.15 s after its start, end with status 0 on Ctrl+Q, and
# show the whole window, credit strip included, on an 800x480 output.
#   wayland_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"
source "$here/wayland_session.sh"

start_xvfb 1280x800
start_accessibility_bus

# Starts the program on the compositor, accessible, its output in $work/err.
start_program() {
    QT_QPA_PLATFORM=wayland "$program" >"$work/out" 2>"$work/err" </dev/null &
    app=$!
}
nothing_on_standard_error() {
    nothing_but_atspi_notes "$work/err" || fail "the program wrote on standard error"
}
# Ends the program without asking it (the keys of the compositor reach only
# the window it has made active, and after a message box that may be none).
window_gone() { ! program_window_shown; }
stop_program() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
    wait_until 30 window_gone || fail "the window stayed on the compositor after the program ended"
}

start_weston 1024 768

# Ctrl+Q ends the program with status 0 and nothing on standard error. The
# compositor activates the new window once it shows; the keys are sent again
# until the program has ended, as the moment is not known from outside.
start_program
wait_until 60 program_window_shown || { cat "$work/err" >&2; fail "no window on the compositor"; }
# Each try waits up to a second for the program to end before keys go again.
quit_keys() { send_keys ctrl+q && wait_until 1 process_ended "$app"; }
wait_until 60 quit_keys || fail "Ctrl+Q did not end the program"
status=0
wait "$app" || status=$?
app=
wait_until 30 window_gone || fail "the window stayed on the compositor after the program ended"
[ "$status" -eq 0 ] || { cat "$work/err" >&2; fail "the program exited with status $status after Ctrl+Q"; }
nothing_on_standard_error
echo "Wayland: Ctrl+Q ends the program with status 0"

# It answers both questions, and says nothing on standard error.
start_program
timeout 300 /usr/bin/python3 "$here/atspi_questions.py" both || { cat "$work/err" >&2; fail "the questions were not answered under Wayland"; }
nothing_on_standard_error
stop_program
echo "Wayland: both questions answered"

# A maximise 0.15 s after the window shows, a click on it and the keys
# (the time is the test's input: the window must accept being maximised
# while it is still being placed). The
# maximised window must take the output's width and still answer.
start_program
wait_until 60 program_window_shown || { cat "$work/err" >&2; fail "no window on the compositor"; }
activate_program_window
sleep 0.1
send_keys super+shift+m
timeout 300 /usr/bin/python3 "$here/atspi_questions.py" q1 --min-width 1000 ||
    { cat "$work/err" >&2; fail "the program did not survive a maximise 0.15 s after its start"; }
kill -0 "$app" || { cat "$work/err" >&2; fail "the program ended after an early maximise"; }
nothing_on_standard_error
stop_program
echo "Wayland: an early maximise is survived"
stop_weston

# On an 800x480 output the designed window does not fit: it asks to be
# maximised, so that the compositor fits it below its panel. The credit
# strip's blue text must show in the output's last rows, and the window must
# answer.
start_weston 800 480
start_program
timeout 300 /usr/bin/python3 "$here/atspi_questions.py" q1 --min-width 790 || { cat "$work/err" >&2; fail "no answer on 800x480"; }
strip_shown() {
    import -window "$output_window" "$work/output.png"
    local blue
    # The count is the last line: ImageMagick 7 (Debian 13) prints a word of
    # its own before it.
    blue=$(convert "$work/output.png" -crop 800x40+0+440 +repage -fx 'b > 0.55 && r < 0.35 && g < 0.35 ? 1 : 0' \
        -format '%[fx:round(mean*w*h)]' info: | tail -n 1)
    [ "$blue" -gt 40 ]
}
wait_until 20 strip_shown || { cp "$work/output.png" "${TMPDIR:-/tmp}/wayland-800x480.png" 2>/dev/null || true;
    fail "on an 800x480 output the credit strip is not in view"; }
nothing_on_standard_error
stop_program
echo "Wayland: the whole window shows on an 800x480 output"
stop_weston
echo "Wayland end-to-end: passed"
