#!/usr/bin/env bash
# End-to-end test of the program started where Wayland is asked for but no
# compositor answers, and where the X11 plugin cannot load: the one sentence
# on standard error must name the real cause, and the command it suggests
# must start the program as it stands, in the same environment.
#   wayland_no_display_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
use_own_runtime_folder

# The program under a name of its own, so that a suggested command runs this
# stand-in: it starts the program, waits for its window on the display the
# command gives it, and ends it; its status says whether the window came.
stand_in="$work/quenvara"
cat >"$stand_in" <<STANDIN
#!/usr/bin/env bash
"$program" "\$@" >/dev/null 2>&1 &
pid=\$!
timeout 60 xdotool search --sync --onlyvisible --name '^Quenvara\$' >/dev/null 2>&1
found=\$?
kill "\$pid" 2>/dev/null
exit "\$found"
STANDIN
chmod +x "$stand_in"

# Runs the program as $stand_in with the environment given (after --, its
# arguments), expects status 1 and the sentence whose problem is $1, then
# runs the suggested command in the same environment and expects the window.
expect_sentence_and_working_command() {
    local problem=$1; shift
    local settings=() arguments=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do settings+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    arguments=("$@")
    local status=0
    # shellcheck disable=SC2016 # expanded by the inner shell
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" \
        bash -c 'exec -a "$0" "$1" "${@:2}"' "$stand_in" "$program" "${arguments[@]}" \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "${settings[*]} ${arguments[*]}: status $status, not 1"; }
    [ "$(wc -l <"$work/err")" -eq 1 ] || { cat "$work/err" >&2; fail "${settings[*]}: not one line"; }
    local sentence
    sentence=$(cat "$work/err")
    [[ $sentence == "Quenvara needs a display, but $problem; "* ]] ||
        fail "${settings[*]} ${arguments[*]}: the sentence does not name \"$problem\": $sentence"
    echo "${settings[*]} ${arguments[*]}: $sentence"
    [ -z "${expect_no_command:-}" ] || return 0
    local command=${sentence##*: }
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" sh -c "$command" </dev/null ||
        fail "the suggested command did not start the program: $command"
    echo "  the suggested command works: $command"
}

no_compositor="Failed to create wl_display (No such file or directory)"
expect_sentence_and_working_command \
    "no Wayland compositor answers at wayland-0, the default while WAYLAND_DISPLAY is not set ($no_compositor)" \
    QT_QPA_PLATFORM=wayland
expect_sentence_and_working_command \
    "no Wayland compositor answers at wayland-0, the default while WAYLAND_DISPLAY is not set ($no_compositor)" \
    -- -platform wayland
expect_sentence_and_working_command \
    "no Wayland compositor answers at WAYLAND_DISPLAY=nothing-here ($no_compositor), and DISPLAY is not set" \
    WAYLAND_DISPLAY=nothing-here XDG_SESSION_TYPE=wayland

# Beside a working X display, the suggestion runs on it.
start_xvfb 1024x768
expect_sentence_and_working_command \
    "no Wayland compositor answers at WAYLAND_DISPLAY=nothing-here ($no_compositor)" \
    DISPLAY="$DISPLAY" WAYLAND_DISPLAY=nothing-here QT_QPA_PLATFORM=wayland

# An X server that answers, but the X11 plugin's library does not load: Qt's
# reason, never "no X server answers".
mkdir -p "$work/broken"
: >"$work/broken/libQt6XcbQpa.so.6"
expect_no_command=1 expect_sentence_and_working_command \
    "the X11 platform plugin cannot be loaded ($work/broken/libQt6XcbQpa.so.6: file too short)" \
    DISPLAY="$DISPLAY" LD_LIBRARY_PATH="$work/broken"
echo "Wayland no-display end-to-end: passed"
