#!/usr/bin/env bash
# End-to-end test of the program's start-up sentences under hostile
# conditions. Each time the program must end with one sentence on standard
# error that names the cause and, where it suggests a command, a command that
# runs exactly the program at its path when pasted into a shell:
# - -display naming a display without a server, beside a working DISPLAY and
#   with DISPLAY unset: the sentence names -display, and the command keeps it;
# - started from folders with hostile names (quotes, spaces, $, backticks, a
#   newline, $(touch${IFS}pwned)): the suggested command, run by sh and bash
#   with xvfb-run replaced by a stub that records its arguments, hands
#   xvfb-run exactly the program's path, and runs nothing else;
# - a refused argument holding control characters: shown escaped;
# - an X server that refuses the connection for want of authorisation: named
#   as such, with what to set;
# - too few file descriptors (ulimit -n 16): a sentence before any window;
#   a soft limit alone is raised by the program, which then runs, as it does
#   with the 64 it asks for;
# - QT_FATAL_WARNINGS=1 without XDG_RUNTIME_DIR: Qt's warning, then a
#   sentence naming the cause, never a silent abort.
#   hostile_start_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"

# Runs the program (as $run_as where that is set, from the folder $run_in
# where that is set) with the arguments given after the environment changes
# and --; standard error in $work/err, the status in $status.
run_program() {
    local changes=()
    while [ "$1" != -- ]; do
        changes+=("$1")
        shift
    done
    shift
    status=0
    (cd "${run_in:-$work}" &&
        env -u WAYLAND_DISPLAY "${changes[@]}" "${run_as:-$program}" "$@" \
            >"$work/out" 2>"$work/err" </dev/null) || status=$?
}
# Runs the program as run_program does and checks its status and its whole
# standard error against the sentence expected; with --after-reason, the
# sentence is the last line, after at most two lines of a library's own
# (Xlib prints an X server's reason for a refusal itself).
#   expect_sentence [--after-reason] <sentence> <environment changes...> -- <arguments...>
expect_sentence() {
    local lines=1
    if [ "$1" = --after-reason ]; then
        lines=3
        shift
    fi
    local expected=$1
    shift
    run_program "$@"
    [ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "$*: exit status $status, not 1"; }
    if [ "$(tail -n 1 "$work/err")" != "$expected" ] || [ "$(wc -l <"$work/err")" -gt "$lines" ]; then
        cat "$work/err" >&2
        fail "$*: standard error is not the sentence: $expected"
    fi
    [ ! -s "$work/out" ] || fail "$*: wrote on standard output"
    echo "$*: $(tail -n 1 "$work/err")"
}

# A display number with no server behind it.
free_display() {
    local number=$((20000 + RANDOM % 20000))
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    echo "$number"
}
free=$(free_display)
hint_for() {
    echo "; start it from a desktop session, or without one under Xvfb: $1"
}

# -display: named as the display asked for, and kept in the command, which
# starts Xvfb at that display's number.
keeps_display="$(hint_for "xvfb-run -n $free $program -display :$free")"
expect_sentence "Quenvara needs a display, but no X server answers at -display :$free$keeps_display" \
    -u DISPLAY -u QT_QPA_PLATFORM -- -display ":$free"
expect_sentence "Quenvara needs a display, but no X server answers at -display :$free$keeps_display" \
    -u DISPLAY -u QT_QPA_PLATFORM -- -style Fusion --display ":$free"
start_xvfb 1024x768
expect_sentence "Quenvara needs a display, but no X server answers at -display :$free$keeps_display" \
    -u QT_QPA_PLATFORM -- -display ":$free"

# The suggested commands, run: xvfb-run is a stub on PATH that writes its
# arguments, each ended by a NUL byte, into $work/xvfb-args.
mkdir "$work/stubs" "$work/paste-here"
cat >"$work/stubs/xvfb-run" <<'EOF'
#!/bin/sh
for argument in "$@"; do printf '%s\0' "$argument"; done >"$XVFB_ARGS"
EOF
chmod +x "$work/stubs/xvfb-run"
# The command the sentence in $work/err suggests: all after "under Xvfb: ".
suggested_command() {
    local said
    said=$(cat "$work/err")
    [[ $said == *"under Xvfb: "* ]] || fail "no command suggested: $said"
    echo "${said#*under Xvfb: }"
}
# Runs the suggested command with the shell $1 and checks that it called
# xvfb-run with exactly the arguments given after it, and made nothing.
expect_command_runs() {
    local shell=$1 command expected
    shift
    command=$(suggested_command)
    rm -f "$work/xvfb-args"
    (cd "$work/paste-here" && PATH="$work/stubs:$PATH" XVFB_ARGS="$work/xvfb-args" "$shell" -c "$command") ||
        fail "the suggested command failed in $shell: $command"
    [ -f "$work/xvfb-args" ] || fail "the suggested command did not call xvfb-run in $shell: $command"
    expected=$(printf '%s\0' "$@" | od -An -c)
    [ "$(od -An -c <"$work/xvfb-args")" = "$expected" ] ||
        fail "the suggested command handed xvfb-run other arguments in $shell: $command (got $(od -An -c <"$work/xvfb-args"))"
    [ -z "$(ls -A "$work/paste-here")" ] ||
        fail "the suggested command made $(ls -A "$work/paste-here") in $shell: $command"
}
# shellcheck disable=SC2016 # the names are meant as they stand
folders=("it's here" 'two  spaces' '$HOME' 'a "quoted" name' '`touch pwned`' "new
line" '$(touch${IFS}pwned)' "ends with '" "back\\slash" "-dash")
for name in "${folders[@]}"; do
    mkdir -p "$work/folders/$name"
    ln -s "$program" "$work/folders/$name/quenvara"
    for how in absolute relative; do
        if [ "$how" = absolute ]; then
            run_as="$work/folders/$name/quenvara" run_program -u DISPLAY -u QT_QPA_PLATFORM --
        else
            run_in="$work/folders/$name" run_as=./quenvara run_program -u DISPLAY -u QT_QPA_PLATFORM --
        fi
        [ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "from the folder $name: exit status $status, not 1"; }
        for shell in sh bash; do
            expect_command_runs "$shell" -a "$work/folders/$name/quenvara"
        done
    done
    # The command keeps -display the same way.
    run_as="$work/folders/$name/quenvara" run_program -u DISPLAY -u QT_QPA_PLATFORM -- -display ":$free"
    expect_command_runs bash -n "$free" "$work/folders/$name/quenvara" -display ":$free"
    echo "from the folder $(printf '%q' "$name"): the command runs the program at its path"
done

# A refused argument's control characters go to the terminal escaped.
run_program -- $'\e[31mred\a\ttab\nline\x7f'
[ "$status" -eq 2 ] || { cat "$work/err" >&2; fail "a refused argument: exit status $status, not 2"; }
expected='quenvara: unexpected argument "\x1b[31mred\x07\ttab\nline\x7f"; "quenvara --help" lists the options.'
[ "$(cat "$work/err")" = "$expected" ] ||
    { od -c "$work/err" >&2; fail "a refused argument: standard error is not: $expected"; }
echo "a refused argument with control characters: $(cat "$work/err")"

# An X server that takes only clients with its key.
secured=$(free_display)
touch "$work/server-key" "$work/wrong-key"
xauth -q -f "$work/server-key" add ":$secured" . "$(mcookie)"
xauth -q -f "$work/wrong-key" add ":$secured" . "$(mcookie)"
Xvfb ":$secured" -auth "$work/server-key" -nolisten tcp >"$work/secured.log" 2>&1 &
clip=$!
secured_up() { XAUTHORITY="$work/server-key" xdpyinfo -display ":$secured" >/dev/null 2>&1; }
wait_for 60 "the X server that wants a key starting" secured_up
mkdir "$work/home"
refused="Quenvara needs a display, but the X server at DISPLAY=:$secured refused the connection for want of authorisation"
advice="set XAUTHORITY to the file that holds the server's key, or run it under Xvfb instead: xvfb-run -a $program"
expect_sentence --after-reason "$refused (XAUTHORITY is not set); $advice" \
    -u XAUTHORITY -u QT_QPA_PLATFORM HOME="$work/home" DISPLAY=":$secured" --
expect_sentence --after-reason "$refused (XAUTHORITY=$work/wrong-key holds no key it takes); $advice" \
    -u QT_QPA_PLATFORM HOME="$work/home" XAUTHORITY="$work/wrong-key" DISPLAY=":$secured" --
# With the key, the same server lets the program in.
kill "$clip"
wait "$clip" 2>/dev/null || true
clip=

# Limits, under the X server of the test with a window manager and the
# accessibility bus.
use_own_runtime_folder
start_window_manager
start_accessibility_bus
# Starts the program with the shell command $1 run first (ulimit, env), its
# standard error in $work/err; waits until it ends, and fails if a window
# showed before that.
no_window_shown() {
    [ -z "$(windows)" ] || {
        cat "$work/err" >&2
        fail "$1: a window appeared"
    }
}
expect_end_without_window() {
    local before=$1
    bash -c "$before"' && exec "$0"' "$program" >"$work/out" 2>"$work/err" </dev/null &
    app=$!
    local deadline=$((SECONDS + 60))
    while kill -0 "$app" 2>/dev/null; do
        no_window_shown "$before"
        [ $SECONDS -lt $deadline ] || fail "$before: the program did not end within 60 s"
        sleep 0.1
    done
    status=0
    wait "$app" || status=$?
    app=
    no_window_shown "$before"
}

# The hard limit of 16 open files: a sentence, status 1, no window.
expect_end_without_window 'ulimit -n 16'
[ "$status" -eq 1 ] || { cat "$work/err" >&2; fail "with ulimit -n 16: exit status $status, not 1"; }
# shellcheck disable=SC2016 # a pattern, not an expansion
[[ "$(cat "$work/err")" == "Quenvara cannot run with at most 16 open files; it needs "[0-9]*" (raise the limit, for example with: ulimit -n 1024)" ]] ||
    { cat "$work/err" >&2; fail "with ulimit -n 16: standard error is not the one sentence"; }
echo "ulimit -n 16: $(cat "$work/err")"

# A soft limit of 16 under a higher hard one: the program raises it itself.
# And the least the program asks for, as the hard limit, is enough. Each
# time both questions and a listing are answered without a fault.
for limit in '-Sn 16' '-n 64'; do
    bash -c "ulimit $limit"' && exec "$0"' "$program" >"$work/out" 2>"$work/err" </dev/null &
    app=$!
    find_main_window 60
    answer_both_questions_and_list
    close_and_expect_clean_exit "$app" "$work/err"
    app=
    echo "ulimit $limit: both questions and a listing answered"
done

# Fatal warnings: Qt 6.4 warns of the missing runtime folder while the
# program connects to the display; the warning, then a sentence naming the
# cause. A Qt that says nothing of it there (6.8) has nothing fatal to stop
# at: the window then opens, and the program ends cleanly.
fatal='unset XDG_RUNTIME_DIR && export QT_FATAL_WARNINGS=1'
bash -c "$fatal"' && exec "$0"' "$program" >"$work/out" 2>"$work/err" </dev/null &
app=$!
ended_or_shown() { process_ended "$app" || window_shown; }
wait_for 60 "the program ending or its window appearing" ended_or_shown
if [ -n "$(windows)" ]; then
    ! grep -q 'XDG_RUNTIME_DIR not set' "$work/err" ||
        { cat "$work/err" >&2; fail "$fatal: a window appeared after Qt's fatal warning"; }
    find_main_window 60
    close_and_expect_clean_exit "$app" "$work/err"
    app=
    echo "$fatal: this Qt gives no warning there; the window opened and the program ended cleanly"
    echo "hostile start end-to-end: passed"
    exit 0
fi
status=0
wait "$app" || status=$?
app=
[ "$status" -ne 0 ] || fail "with QT_FATAL_WARNINGS=1 and no XDG_RUNTIME_DIR: exit status 0"
grep -q 'XDG_RUNTIME_DIR not set' "$work/err" ||
    { cat "$work/err" >&2; fail "with QT_FATAL_WARNINGS=1: Qt's warning was not kept"; }
expected="Quenvara stops at Qt's warning above: QT_FATAL_WARNINGS=1 makes it fatal"
[ "$(tail -n 1 "$work/err")" = "$expected" ] ||
    { cat "$work/err" >&2; fail "with QT_FATAL_WARNINGS=1: standard error does not end with: $expected"; }
echo "QT_FATAL_WARNINGS=1 without XDG_RUNTIME_DIR (status $status): $(tr '\n' '|' <"$work/err")"
echo "hostile start end-to-end: passed"
