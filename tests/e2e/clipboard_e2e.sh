#!/usr/bin/env bash
# End-to-end test of Ctrl+V with clipboards that hold nothing to paste, under
# X11 (Xvfb) and Wayland (weston): a fresh display whose clipboard nobody
# has owned, a clipboard whose owner has exited (no clipboard manager keeps
# it), one that offers no text, and one whose owner exits as the paste asks
# for its data. Each paste must leave the text as it was and the program
# running; a clipboard that holds text pastes it. Then Question 1 still
# answers and the program ends with status 0.
#   clipboard_e2e.sh <path to quenvara> <path to clipboard_owner>
set -euo pipefail
program=$(realpath "$1")
owner_program=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"

statement() { /usr/bin/python3 "$here/atspi_hostile.py" text statement; }
# Keys for the program, in the statement area: xdotool under X11,
# through weston's window under Wayland (send_keys).
keys() { xdotool key --clearmodifiers "$@"; }

# Takes the clipboard with the offer given (clipboard_owner's arguments),
# and waits until the owner holds it; $clip is its pid.
take_clipboard() {
    "$owner_program" "$@" >"$work/owner.out" 2>"$work/owner.err" &
    clip=$!
    # An owner that exits when asked for its data may be asked before any
    # paste: under weston it is, at once, while the program has the keyboard.
    owner_holds() {
        grep -q owning "$work/owner.out" && return 0
        kill -0 "$clip" 2>/dev/null || fail "the clipboard owner ended: $(cat "$work/owner.err")"
        return 1
    }
    wait_for 60 "the clipboard owner taking the clipboard" owner_holds
}
end_owner() {
    kill "$clip" 2>/dev/null || true
    wait "$clip" 2>/dev/null || true
    clip=
}

# Whether the program runs: a process that has ended but is not yet reaped
# still answers kill -0.
running() { [ -r "/proc/$app/stat" ] && [[ $(cat "/proc/$app/stat" 2>/dev/null) != *") Z "* ]]; }
expect_running() { running || { cat "$work/out.log" >&2; fail "$1: the program ended"; }; }

# Pastes at the end of the statement, then types a z: once the z shows, the
# paste has been handled. The statement must then read as before with $1
# (or, where given, $3: the text the clipboard held last) and the z added,
# and the program be running.
paste_expecting() {
    local added=$1 what=$2 or=${3-none} before
    expect_running "$what"
    before=$(statement)
    keys ctrl+End ctrl+v z
    typed() {
        expect_running "$what"
        local now
        now=$(statement)
        why="the statement ends with ${now: -20}"
        [[ $now == *z ]]
    }
    wait_for 60 "$what: the key typed after Ctrl+V showing" typed
    local after
    after=$(statement)
    if [ "$after" = "$before${or}z" ]; then
        added=$or
    elif [ "$after" != "$before${added}z" ]; then
        fail "$what: the statement is not as before with ${added}z added, it ends with: ${after: -40}"
    fi
    echo "$what: ${added:-nothing} pasted, the program running"
}

# The cases of one owner: its offer given in full, pasted while it runs
# (nothing where it offers no text or exits when asked), then after it has
# exited (nothing, or the text it offered: under weston the program pastes
# that text again once the owner has gone, from what Qt read of the offer).
#   owner_cases <what it pastes while it runs> <clipboard_owner's arguments...>
owner_cases() {
    local pasted=$1
    shift
    take_clipboard "$@"
    paste_expecting "$pasted" "a clipboard whose owner runs ($*)"
    [ "$1" != die-on-paste ] ||
        wait_for 60 "the clipboard owner exiting when asked for its data" process_ended "$clip"
    end_owner
    paste_expecting "" "a clipboard whose owner has exited ($*)" "$pasted"
}

# X11: a fresh display, then each owner in turn.
start_program_under_xvfb "$program"
click_on TEXT "statement"
echo "X11:"
paste_expecting "" "a clipboard nobody has owned"
owner_cases "pasted text" text "pasted text"
owner_cases "" no-text
owner_cases "" die-on-paste "never given"
click_on PUSH_BUTTON "Question 1"
close_box 60 "Answer Question  1 after the pastes" question1
close_and_expect_clean_exit "$app" "$work/out.log"
app=

# Wayland, under weston in the same X server. weston hands the clipboard to
# a later owner only with an input serial newer than the last owner's, which
# an owner without a window lacks: each owner has a compositor of its own.
source "$here/wayland_session.sh"
keys() { send_keys "$@"; }
# Starts weston and the program in it, with the keyboard in the statement.
start_under_weston() {
    start_weston 1280 800
    QT_QPA_PLATFORM=wayland "$program" >"$work/out.log" 2>&1 &
    app=$!
    wait_for 60 "the program's window showing under weston" program_window_shown
    wait_for_idle 60 "$app" "starting under weston"
    activate_program_window
    wait_for_idle 60 "$app" "the click on the statement"
}
# Ends the program with Ctrl+Q, expecting status 0, and weston.
end_under_weston() {
    keys ctrl+q
    wait_for 60 "the program ending after Ctrl+Q" process_ended "$app"
    local status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || { cat "$work/out.log" >&2; fail "under weston the program exited with status $status"; }
    app=
    stop_weston
}
echo "Wayland:"
owner=("pasted text|text|pasted text" "|no-text" "|die-on-paste|never given")
for each in "${owner[@]}"; do
    IFS='|' read -ra offer <<<"$each"
    start_under_weston
    QT_QPA_PLATFORM=wayland
    export QT_QPA_PLATFORM
    [ "$each" != "${owner[0]}" ] || paste_expecting "" "a clipboard nobody has owned"
    owner_cases "${offer[@]}"
    unset QT_QPA_PLATFORM
    end_under_weston
done
echo "clipboard end-to-end: passed"
