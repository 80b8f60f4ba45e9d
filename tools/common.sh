# shellcheck shell=bash
# The preamble every script of the project sources first, before it changes
# folder: the project's root, the packages it needs (tools/packages.sh), the
# sanitizers' options, a virtual X server for scripts that need one, and
# fail. The display is the program's own to check: ./run lets it speak. The
# build kinds (release, test, fuzz, bench, package) are configure presets in
# CMakePresets.json, which the scripts and cmake itself read.
#   source "$(dirname "$0")/common.sh"      (from tools/; adjust the path elsewhere)

quenvara_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The sourcing script, as an absolute path, so that it can run itself again
# after changing folder.
quenvara_script=$(realpath "$0")
source "$quenvara_root/tools/packages.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits for a condition instead of a fixed time: runs the command every tenth
# of a second until it succeeds, and fails with the description when it has not
# within the seconds given. The deadline may be generous, since a condition met
# early ends the wait early. A condition may say why it is not met in $why,
# which the failure then gives. wait_until only answers: status 1 once the
# deadline has passed, for a caller that has more to say on a failure.
#   wait_for <seconds> <what is awaited> <command...>
#   wait_until <seconds> <command...>
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}
wait_for() {
    local seconds=$1 what=$2
    shift 2
    why=''
    wait_until "$seconds" "$@" || fail "$what: not within $seconds s${why:+ ($why)}"
}

# The processor time a process has used so far, in clock ticks (its user and
# system time, of all its threads); fails once the process has ended.
cpu_ticks() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # The fields after the command's name, which is in parentheses and may hold
    # spaces: state is the first, user and system time the 12th and 13th.
    read -ra fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
}
# Whether the process used no processor time over a quarter of a second, as a
# program does that waits for its next event.
process_idle() {
    local before after
    before=$(cpu_ticks "$1") || return 1
    sleep 0.25
    after=$(cpu_ticks "$1") || return 1
    [ "$before" -eq "$after" ]
}
# Waits until the process has gone idle: done with what it was given.
#   wait_for_idle <seconds> <pid> <what it was doing>
wait_for_idle() {
    wait_for "$1" "$3 (the program did not go idle)" process_idle "$2"
}

# The options under which the sanitizer builds run are defined once, in
# tests/sanitizers.json, a preset that the test presets inherit and that this
# file reads through cmake/SanitizerOptions.cmake, as the build does: leaks and stack use after return detected, undefined behaviour
# fatal with a stack trace, Qt's and the system libraries' own leaks suppressed
# (tests/lsan.supp, each explained). Leak stacks are taken by the fast unwinder,
# except in programs that load Qt: the suppressions name frames inside Qt and
# the system libraries, which are built without frame pointers, so there the
# slow, whole unwinder is needed (QUENVARA_QT_LSAN_OPTIONS, which CMake also
# reads for the Qt tests).
#   sanitizer_option <variable>     its value, with the checkout for ${sourceDir}
#                                   and without the caller's own options
sanitizer_option() {
    cmake -DNAME="$1" -P "$quenvara_root/cmake/SanitizerOptions.cmake" ||
        fail "tests/sanitizers.json defines no $1"
}
# Exports the options; with "qt", those of a program that loads Qt. Options the
# caller has set already come after the project's and so win.
#   use_sanitizer_options [qt]
use_sanitizer_options() {
    if [ -z "${QUENVARA_SANITIZER_OPTIONS:-}" ]; then
        export QUENVARA_SANITIZER_OPTIONS=1
        local name
        for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
            export "$name=$(sanitizer_option "$name")${!name:+:${!name}}"
        done
    fi
    if [ "${1:-}" = qt ]; then
        local qt
        qt=$(sanitizer_option QUENVARA_QT_LSAN_OPTIONS)
        [[ $LSAN_OPTIONS == "$qt":* ]] || export LSAN_OPTIONS="$qt:$LSAN_OPTIONS"
    fi
}

# Whether a window manager runs on $DISPLAY: it names itself on the root window.
window_manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts an X server of its own with one screen of $1 (WIDTHxHEIGHT, 24-bit
# colour) and points DISPLAY at it; sets $xvfb (its pid). The display number is
# picked at random from a wide range, not the lowest free one: a server that is
# ending elsewhere may still answer at a number it has just given up, and
# tests and scripts running side by side start and end many servers. A number
# another server holds already is passed over. The server counts as started
# once it holds the display's lock and answers a client.
start_xvfb() {
    local log number deadline=$((SECONDS + 60)) screen=$1
    # WIDTHxHEIGHT, at 24 bits per pixel unless a depth follows (1024x768x8).
    [[ $screen == *x*x* ]] || screen+=x24
    log=$(mktemp)
    while :; do
        number=$((1000 + RANDOM % 30000))
        if [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; then continue; fi
        # -noreset: the probe below is the server's first client, and a server
        # that resets when its last client leaves may turn the next one away.
        Xvfb ":$number" -screen 0 "$screen" -nolisten tcp -noreset >"$log" 2>&1 &
        xvfb=$!
        until [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")" = "$xvfb" ] &&
            DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; do
            if ! kill -0 "$xvfb" 2>/dev/null; then
                wait "$xvfb" 2>/dev/null || true
                grep -q 'already active' "$log" && continue 2
                local said
                said=$(cat "$log")
                rm -f "$log"
                fail "Xvfb did not start: $said"
            fi
            if [ $SECONDS -ge $deadline ]; then
                rm -f "$log"
                fail "Xvfb did not answer at :$number within 60 s"
            fi
            sleep 0.1
        done
        break
    done
    rm -f "$log"
    export DISPLAY=":$number"
}
stop_xvfb() {
    kill "${xvfb:-}" 2>/dev/null || true
    wait "${xvfb:-}" 2>/dev/null || true
}

# Runs the sourcing script again under an X server of its own (start_xvfb),
# with the same arguments, unless this already is that run; then it returns.
# The server is stopped when the run ends, and the exit status is the run's.
# Words before -- wrap the script's run, for example dbus-run-session.
#   run_under_xvfb <screen, such as 1280x800> [wrapper...] -- "$@"
run_under_xvfb() {
    local screen=$1 wrapper=() status=0
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        wrapper+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    ! in_own_xvfb || return 0
    start_xvfb "$screen"
    QUENVARA_UNDER_XVFB="$quenvara_script" "${wrapper[@]}" "$quenvara_script" "$@" || status=$?
    stop_xvfb
    exit "$status"
}

# Whether this is the sourcing script's run under its own virtual X server.
in_own_xvfb() { [ "${QUENVARA_UNDER_XVFB:-}" = "$quenvara_script" ]; }

# Runs a command as root: directly when this already is root, else through
# sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "This needs root or sudo: $*" >&2
        return 1
    fi
}
