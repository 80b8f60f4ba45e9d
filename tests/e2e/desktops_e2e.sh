#!/usr/bin/env bash
# End-to-end test of the real program natively on Wayland under the
# compositor of a desktop: mutter (GNOME), kwin (KDE's kwin_wayland), sway
# (wlroots) or weston, each nested in Xvfb with its X11 back end, as an
# ordinary user (sway refuses root; a test started as root makes one and runs
# as it). From the keyboard alone, as a user without a mouse: both questions
# answered, each box centred over the window (measured on pictures of the
# compositor's output, where the compositor put it), the window maximised and
# restored, a box maximised and restored while it is open, then on an 800x480
# output the window, asked maximised, restored to a size that fits: its
# credit strip in view. Ctrl+Q ends it with status 0 and nothing on standard
# error. A compositor that is not installed or cannot start is skipped (exit
# status 77) with the reason.
#   desktops_e2e.sh <mutter|kwin|sway|weston> <path to quenvara>
# With QUENVARA_SHOTS set to a folder, the pictures of the window and of
# Question 1's box go there as <compositor>-window.png and <compositor>-box.png,
# and the output of 800x480 with the restored window as <compositor>-800x480.png.
set -euo pipefail
compositor=$1
program=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $*"; exit 77; }

case $compositor in
kwin) binary=/usr/bin/kwin_wayland ;;
*) binary=$(command -v "$compositor" || true) ;;
esac
if [ -z "$binary" ] || [ ! -x "$binary" ]; then skip "$compositor is not installed"; fi

# A desktop session is an ordinary user's: as root, the test runs again as
# a user of its own, made once for the end-to-end tests.
if [ "$(id -u)" -eq 0 ]; then
    user=quenvara-e2e
    (
        flock 9
        getent passwd "$user" >/dev/null ||
            useradd --system --user-group --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    ) 9>/run/lock/quenvara-e2e-user.lock
    # The checkout may lie where that user cannot go (a clone in /root, say):
    # the tests, the tools and options they read, and the program are copied to a
    # folder of its own that the user can read, and removed afterwards.
    checkout=$(cd "$here/../.." && pwd)
    stage=$(mktemp -d /tmp/quenvara-desktops.XXXXXX)
    trap 'rm -rf "$stage"' EXIT
    mkdir -p "$stage/bin"
    cp -R "$checkout/tests" "$checkout/tools" "$checkout/cmake" "$checkout/CMakePresets.json" "$stage/"
    cp "$program" "$stage/bin/quenvara"
    chmod -R a+rX "$stage"
    # Sanitizer options that name a file of the checkout name the copy.
    for options in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        [ -z "${!options:-}" ] || export "$options=${!options//$checkout/$stage}"
    done
    status=0
    setpriv --reuid="$user" --regid="$user" --init-groups \
        env HOME=/nonexistent USER="$user" LOGNAME="$user" \
        "$stage/tests/e2e/desktops_e2e.sh" "$compositor" "$stage/bin/quenvara" || status=$?
    exit "$status"
fi

accessible=1
source "$here/session.sh"
source "$here/wayland_session.sh"
export HOME=$work/home
mkdir -p "$HOME"
shots=${QUENVARA_SHOTS:-}

start_xvfb 1280x800
start_accessibility_bus

wait_on() { /usr/bin/python3 "$here/atspi_wait.py" "$@"; }
# Starts the program natively on the compositor, accessible, without an X
# display to fall back on; its output in $work/out and $work/err.
start_program() {
    env -u DISPLAY QT_QPA_PLATFORM=wayland "$program" >"$work/out" 2>"$work/err" </dev/null &
    app=$!
    wait_for 60 "the window on $compositor" program_window_shown_or_ended
    alive "starting"
    # A click on its statement gives it the keyboard, the focus in the
    # statement (a compositor may not give it to a new window at once, or may
    # take the first click for itself); the processor idle, it is done with
    # starting.
    local tries=0
    until activate_program_window && wait_on 5 focused "Puzzle statement" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 6 ] || fail "the program's window does not take the keyboard on $compositor"
    done
    wait_for_idle 60 "$app" "starting"
}
program_window_shown_or_ended() { ! kill -0 "$app" 2>/dev/null || program_window_shown; }
alive() {
    kill -0 "$app" 2>/dev/null && return 0
    local status=0
    wait "$app" || status=$?
    cat "$work/err" >&2
    fail "the program ended with status $status on $compositor while $1"
}
# A picture of the output once it holds still: four pictures in a row alike
# (a compositor may draw its background and panel a moment after it takes
# clients).
output_still() {
    local next=${1%.png}-next.png
    output_picture "$next"
    if [ -f "$1" ] && [ "$(compare -metric AE "$1" "$next" null: 2>&1)" = 0 ]; then
        alike=$((alike + 1))
    else
        alike=0
    fi
    mv "$next" "$1"
    [ "$alike" -ge 3 ]
}
still_picture() {
    rm -f "$1"
    alike=0
    wait_for 60 "the output of $compositor holding still for $(basename "$1")" output_still "$1"
}
# The largest region that differs between two pictures, as "x y width
# height": a window or box that is in one and not in the other. With a
# region, only inside it.
#   changed_region <picture> <picture> [x y width height]
changed_region() {
    local crop=() x=0 y=0
    if [ $# -gt 2 ]; then
        x=$3 y=$4
        crop=(-crop "${5}x$6+$3+$4" +repage)
    fi
    convert "$1" "$2" -compose difference -composite "${crop[@]}" -colorspace gray -threshold 6% \
        -morphology Dilate Square:3 -define connected-components:verbose=true \
        -define connected-components:area-threshold=40 -connected-components 8 null: |
        awk -v x="$x" -v y="$y" '$NF ~ /255/ { split($2, g, /[x+]/); if (g[1] * g[2] > best) { best = g[1] * g[2]; r = g[3] + x " " g[4] + y " " g[1] " " g[2] } }
             END { print r }'
}
# A box, open in the picture $2 and closed in the picture $3, lies over the
# window, centred: the centres of the two at most 40 pixels apart each way
# (a title bar and a frame move the window's centre by less). The box is
# looked for inside the window, its title bar and frame left out (their
# colours change as the focus moves).
expect_centred() {
    local box window bx by bw bh wx wy ww wh
    window=$(changed_region "$work/background.png" "$3")
    read -r wx wy ww wh <<<"$window"
    [ -n "$window" ] || fail "$1: no window found on the pictures of $compositor's output"
    box=$(changed_region "$2" "$3" $((wx + 12)) $((wy + 40)) $((ww - 24)) $((wh - 52)))
    if [ -z "$box" ]; then
        cp "$2" "${TMPDIR:-/tmp}/$compositor-box-misplaced.png" 2>/dev/null || true
        fail "$1's box does not show over the window on $compositor"
    fi
    read -r bx by bw bh <<<"$box"
    local dx=$(((2 * bx + bw) / 2 - (2 * wx + ww) / 2)) dy=$(((2 * by + bh) / 2 - (2 * wy + wh) / 2))
    echo "$compositor: $1's box at $bw x $bh +$bx +$by, the window at $ww x $wh +$wx +$wy"
    if [ "${dx#-}" -gt 40 ] || [ "${dy#-}" -gt 40 ]; then
        cp "$2" "${TMPDIR:-/tmp}/$compositor-box-misplaced.png" 2>/dev/null || true
        fail "$1's box is not centred over the window on $compositor: its centre is $dx, $dy pixels off"
    fi
}
# Opens a box with the keys given, waits for it, and checks it is centred
# over the window once closed with Return.
#   answer <name> <words of the box> <seconds> <keys...>
answer() {
    local name=$1 words=$2 seconds=$3
    shift 3
    send_keys "$@"
    wait_on "$seconds" box "$words" || { alive "answering $name"; fail "no box for $name on $compositor"; }
    still_picture "$work/box.png"
    alive "showing the box of $name"
    send_keys Return
    wait_on 30 closed "$words"
    still_picture "$work/window.png"
    expect_centred "$name" "$work/box.png" "$work/window.png"
    if [ -n "$shots" ] && [ "$name" = "Question 1" ]; then
        cp "$work/box.png" "$shots/$compositor-box.png"
        cp "$work/window.png" "$shots/$compositor-window.png"
    fi
}
# Sends keys, then waits until the program has handled what came of them.
idle_or_ended() { ! kill -0 "$app" 2>/dev/null || process_idle "$app"; }
keys_and_idle() {
    send_keys "$@"
    wait_for 30 "the program done with the keys $* (it did not go idle)" idle_or_ended
    alive "after the keys $*"
}
expect_clean_quit() {
    quit_keys() { send_keys ctrl+q && wait_until 1 process_ended "$app"; }
    wait_until 60 quit_keys || fail "Ctrl+Q did not end the program on $compositor"
    local status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || { cat "$work/err" >&2; fail "the program exited with status $status after Ctrl+Q on $compositor"; }
    nothing_but_atspi_notes "$work/err" || fail "the program wrote on standard error on $compositor"
}

start_compositor 1024 768 || { cat "$work/$compositor.log" >&2; skip "$compositor cannot start here"; }
still_picture "$work/background.png"
start_program

# Question 1 and Question 2 from the keyboard: Tab from the statement to the
# first button, Space; Return closes the box. Each box centred.
answer "Question 1" "There are 0 primes" 60 Tab space
answer "Question 2" "unique prime sets found in" 300 Tab space
wait_on 30 summary
echo "$compositor: both questions answered from the keyboard, each box centred"

# Question 2's box again, maximised and restored by the compositor's keys
# while it is open; then it closes with Return and the program goes on.
send_keys space
wait_on 300 box "unique prime sets found in"
alive "showing the box of Question 2"
keys_and_idle "$(maximise_keys)"
keys_and_idle "$(restore_keys)"
send_keys Return
wait_on 30 closed "unique prime sets found in"
alive "closing a box that was maximised"
echo "$compositor: a box maximised and restored"

# The window maximised takes the output's width; restored, its own again
# (sway tiles it over the whole output either way).
send_keys "$(maximise_keys)"
wait_on 30 wider 1014 || fail "the window was not maximised on $compositor"
keys_and_idle "$(restore_keys)"
[ "$compositor" = sway ] || wait_on 30 narrower 924 || fail "the window was not restored on $compositor"
alive "restoring the window"
expect_clean_quit
echo "$compositor: the window maximised and restored; Ctrl+Q ends it with status 0"
stop_weston

# On an 800x480 output the designed window does not fit: restored from the
# maximised state it asks for at start, it takes a size that fits, the
# credit strip's blue text in view.
start_compositor 800 480 || { cat "$work/$compositor.log" >&2; skip "$compositor cannot start here at 800x480"; }
still_picture "$work/background.png"
start_program
if [ "$compositor" = sway ]; then
    keys_and_idle "$(maximise_keys)"
fi
keys_and_idle "$(restore_keys)"
strip_shown() {
    output_picture "$work/output.png"
    local blue
    # The count is the last line: ImageMagick 7 (Debian 13) prints a word of
    # its own before it.
    blue=$(convert "$work/output.png" -fx 'b > 0.55 && r < 0.35 && g < 0.35 ? 1 : 0' \
        -format '%[fx:round(mean*w*h)]' info: | tail -n 1)
    why="$blue blue pixels"
    [ "$blue" -gt 40 ]
}
wait_on 30 narrower 800 || fail "restored on an 800x480 output, the window is wider than the output on $compositor"
wait_until 30 strip_shown || { cp "$work/output.png" "${TMPDIR:-/tmp}/$compositor-800x480.png" 2>/dev/null || true; fail "restored on an 800x480 output of $compositor, the credit strip is not in view ($why)"; }
alive "restoring the window on a small output"
[ -z "$shots" ] || cp "$work/output.png" "$shots/$compositor-800x480.png"
expect_clean_quit
echo "$compositor: restored on an 800x480 output, the window fits"
stop_weston
echo "$compositor end-to-end: passed"
