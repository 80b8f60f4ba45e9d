#!/usr/bin/env bash
# End-to-end test of the program started without a usable display: DISPLAY
# unset, DISPLAY naming a display where no server runs, and a platform that
# does not exist. Each time the program must print exactly one sentence on
# standard error, naming the problem and how to start it under Xvfb, and exit
# with status 1. With WAYLAND_DISPLAY set beside a working X display it starts,
# and with Qt's own options too. --help and --version answer without a display.
#   no_display_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

hint="; start it from a desktop session, or without one under Xvfb: xvfb-run -a $program"

# Runs the program (as $run_as where that is set) with the environment changes
# given and checks its status and its whole standard error against the
# sentence expected.
expect_sentence() {
    local expected=$1; shift
    local status=0
    env -u WAYLAND_DISPLAY "$@" "${run_as:-$program}" >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "$*: exit status $status, not 1"; }
    [ "$(cat "$work/err")" = "$expected" ] ||
        { cat "$work/err" >&2; fail "$*: standard error is not the one sentence: $expected"; }
    [ ! -s "$work/out" ] || fail "$*: wrote on standard output"
    echo "$*: $(cat "$work/err")"
}

# A display number with no server behind it.
free=200
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

expect_sentence "Quenvara needs a display, but DISPLAY is not set$hint" -u DISPLAY -u QT_QPA_PLATFORM
expect_sentence "Quenvara needs a display, but no X server answers at DISPLAY=:$free$hint" \
    -u QT_QPA_PLATFORM DISPLAY=":$free"
expect_sentence "Quenvara needs a display, but the platform \"foo\" named by QT_QPA_PLATFORM is not available${hint/xvfb-run/QT_QPA_PLATFORM=xcb xvfb-run}" \
    -u DISPLAY QT_QPA_PLATFORM=foo

# Started by a relative path, the sentence names the program by its absolute
# path, so that the command it suggests works from any folder.
(cd "$(dirname "$program")" &&
    run_as=./$(basename "$program") expect_sentence "Quenvara needs a display, but DISPLAY is not set$hint" \
        -u DISPLAY -u QT_QPA_PLATFORM)

# The command line is answered before any display is opened: --help and
# --version on standard output with status 0, an option the program does not
# take in one sentence on standard error with status 2.
expect_answer() {
    local expected_status=$1 expected_out=$2 expected_err=$3; shift 3
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq "$expected_status" ] ||
        { cat "$work/err" >&2; fail "$*: exit status $status, not $expected_status"; }
    # shellcheck disable=SC2053 # the expected output is a pattern
    [[ "$(cat "$work/out")" == $expected_out ]] ||
        { cat "$work/out" >&2; fail "$*: standard output is not $expected_out"; }
    [ "$(cat "$work/err")" = "$expected_err" ] ||
        { cat "$work/err" >&2; fail "$*: standard error is not: $expected_err"; }
    echo "$*: status $status"
}
version=$(sed -n 's/^project(Quenvara VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
expect_answer 0 "Usage: quenvara *--help*--version*" "" --help
expect_answer 0 "Usage: quenvara *" "" -style Fusion -h
expect_answer 0 "quenvara $version" "" --version
expect_answer 2 "" "quenvara: unknown option \"--bogus\"; \"quenvara --help\" lists the options." --bogus

# A Wayland session's variable beside a working X display changes nothing.
start_xvfb 1024x768
WAYLAND_DISPLAY=wayland-0 "$program" >"$work/out.log" 2>&1 &
app=$!
main=
find_main_window 60
kill -0 "$app" || fail "the program ended with WAYLAND_DISPLAY set"

# Qt's own options still reach Qt: with them the window opens.
kill "$app"
wait "$app" 2>/dev/null || true
"$program" -platform xcb -style Fusion -display "$DISPLAY" >"$work/qt-options.log" 2>&1 &
app=$!
find_main_window 60
kill -0 "$app" || { cat "$work/qt-options.log" >&2; fail "the program ended with Qt's options"; }
echo "no display end-to-end: passed"
