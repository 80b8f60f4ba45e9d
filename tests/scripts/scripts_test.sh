#!/usr/bin/env bash
# Checks of ./run and of the scripts' shared preamble (tools/common.sh):
#   scripts_test.sh display   the display check that ./run makes before it builds,
#                             over a table of environments and X sockets
#   scripts_test.sh xvfb      a script runs itself again under a virtual X server
#                             of its own, once, with its arguments and wrapper
#   scripts_test.sh run       ./run, in a copy of the scripts with a stand-in for
#                             cmake and for the program: the sentence comes before
#                             the build, the build still happens, the exit status
#   scripts_test.sh sources   the deb-src entries made from package lists of both
#                             formats, files without a final newline and the
#                             entries of an earlier run among them
set -euo pipefail
source "$(dirname "$0")/../../tools/common.sh"
mode=${1:-}

work=$(mktemp -d)
trap 'kill "${listener:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

case $mode in
display)
    # A folder of X sockets holding only X3, a real listening Unix socket.
    sockets=$work/sockets
    mkdir "$sockets"
    python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(); time.sleep(600)' "$sockets/X3" &
    listener=$!
    wait_for 60 "the stand-in X socket listening" test -S "$sockets/X3"
    touch "$sockets/X4"    # a plain file, not a socket

    # environment (words for env; "-" for none) | the problem ("" when usable)
    cases=(
        "-|DISPLAY is not set"
        "DISPLAY=|DISPLAY is not set"
        "DISPLAY=:3|"
        "DISPLAY=:3.0|"
        "DISPLAY=unix:3|"
        "DISPLAY=:7|no X server answers at DISPLAY=:7"
        "DISPLAY=:7.1|no X server answers at DISPLAY=:7.1"
        "DISPLAY=unix:7|no X server answers at DISPLAY=unix:7"
        "DISPLAY=:30|no X server answers at DISPLAY=:30"
        "DISPLAY=:4|no X server answers at DISPLAY=:4"
        "DISPLAY=localhost:10.0|"
        "WAYLAND_DISPLAY=wayland-0|"
        "DISPLAY=:7 WAYLAND_DISPLAY=wayland-0|"
        "QT_QPA_PLATFORM=offscreen|"
        "QT_QPA_PLATFORM=nonesuch|"
    )
    failures=0
    for row in "${cases[@]}"; do
        environment=${row%%|*} expected=${row#*|}
        [ "$environment" != - ] || environment=
        # shellcheck disable=SC2086,SC2016 # the environment is words on purpose; the inner bash expands $1 and $2
        got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment \
              bash -c 'source "$1"; display_problem "$2"' - "$quenvara_root/tools/common.sh" "$sockets")
        if [ "$got" != "$expected" ]; then
            echo "with '${environment:-nothing set}': got '$got', expected '$expected'" >&2
            failures=$((failures + 1))
        fi
    done
    [ "$failures" -eq 0 ] || fail "$failures of ${#cases[@]} environments"
    # The program named by its absolute path, whichever way it is given.
    for program in build/release/app/quenvara "$work/build/release/app/quenvara"; do
        sentence=$(cd "$work" && no_display_sentence "DISPLAY is not set" "$program")
        [ "$sentence" = "Quenvara needs a display, but DISPLAY is not set; start it from a desktop session, or without one under Xvfb: xvfb-run -a $work/build/release/app/quenvara" ] ||
            fail "the sentence is: $sentence"
    done
    ;;
xvfb)
    # A script that prints, from its run under Xvfb, its arguments, whether
    # the wrapper ran and the screen's size. It is started by a relative path
    # and changes folder before it runs itself again.
    script=$work/bin/probe.sh
    mkdir -p "$work/bin"
    cat >"$script" <<PROBE
#!/usr/bin/env bash
set -euo pipefail
source "$quenvara_root/tools/common.sh"
cd /
run_under_xvfb 640x480 env WRAPPED=yes -- "\$@"
[ "\$1" != fail ] || exit 3
echo "args: \$# [\$1] [\$2] wrapped: \${WRAPPED:-no}"
xdpyinfo -display "\$DISPLAY" | awk '/^  dimensions:/ { print \$2 }'
PROBE
    chmod +x "$script"
    got=$(cd "$work/bin" && env -u DISPLAY ./probe.sh "one word" two 2>&1) || fail "the probe failed: $got"
    expected="args: 2 [one word] [two] wrapped: yes
640x480"
    [ "$got" = "$expected" ] || fail "the probe printed: $got"
    # The run's exit status is the script's, and its X server is gone after it.
    status=0
    (cd "$work/bin" && env -u DISPLAY ./probe.sh fail) || status=$?
    [ "$status" -eq 3 ] || fail "the probe's status 3 came back as $status"
    ! pgrep -f "Xvfb -displayfd 3 -screen 0 640x480x24" >/dev/null || fail "the probe's Xvfb is still running"
    ;;
run)
    # The scripts in a tree of their own, where cmake records its calls in the
    # log that also takes ./run's standard error, and the "program" reports
    # its arguments.
    tree=$work/tree log=$work/log
    mkdir -p "$tree/tools" "$tree/build/release/app" "$work/bin"
    cp "$quenvara_root/run" "$tree/"
    cp "$quenvara_root/tools/common.sh" "$quenvara_root/tools/packages.sh" "$tree/tools/"
    printf '#!/bin/sh\necho "cmake $*" >>"%s"\n' "$log" >"$work/bin/cmake"
    printf '#!/bin/sh\necho "started: $*"\n' >"$tree/build/release/app/quenvara"
    chmod +x "$work/bin/cmake" "$tree/build/release/app/quenvara"
    sentence="start it from a desktop session, or without one under Xvfb: xvfb-run -a $tree/build/release/app/quenvara"
    build="cmake --preset release
cmake --build --preset release"

    # environment | exit status | log (standard error and cmake's calls) | standard output
    cases=(
        "-|1|Quenvara needs a display, but DISPLAY is not set; $sentence
$build|"
        "DISPLAY=:5977|1|Quenvara needs a display, but no X server answers at DISPLAY=:5977; $sentence
$build|"
        "QT_QPA_PLATFORM=offscreen|0|$build|started: one two"
        "WAYLAND_DISPLAY=wayland-0|0|$build|started: one two"
    )
    failures=0
    for row in "${cases[@]}"; do
        IFS='|' read -r -d '' environment status expected_log expected_out <<<"$row" || true
        expected_out=${expected_out%$'\n'}
        [ "$environment" != - ] || environment=
        : >"$log"
        got_status=0
        # ./run started from another folder, where the command it suggests
        # must work too.
        # shellcheck disable=SC2086 # the environment is words on purpose
        got_out=$(cd "$work/bin" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/bin:$PATH" \
                  $environment "$tree/run" one two 2>>"$log") || got_status=$?
        got_log=$(cat "$log")
        suggested=$(sed -n 's/.*xvfb-run -a //p' "$log")
        if [ -n "$suggested" ] && ! (cd "$work/bin" && [ -x "$suggested" ]); then
            echo "with '${environment:-nothing set}': the suggested program $suggested is not there from another folder" >&2
            failures=$((failures + 1))
        fi
        if [ "$got_status" != "$status" ] || [ "$got_log" != "$expected_log" ] || [ "$got_out" != "$expected_out" ]; then
            printf "with '%s': status %s (expected %s)\nlog:\n%s\nexpected:\n%s\noutput: '%s' (expected '%s')\n" \
                "${environment:-nothing set}" "$got_status" "$status" "$got_log" "$expected_log" "$got_out" "$expected_out" >&2
            failures=$((failures + 1))
        fi
    done
    [ "$failures" -eq 0 ] || fail "$failures of ${#cases[@]} environments"
    ;;
sources)
    lists=$work/sources.list.d
    mkdir "$lists"
    printf '%s\n' 'deb http://deb.debian.org/debian bookworm main' \
        'deb-src http://deb.debian.org/debian bookworm main' >"$work/sources.list"
    # No final newline, here and below.
    printf 'deb http://example.org/apt stable main' >"$lists/other.list"
    printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
        'Components: main' '' 'Types: deb' 'URIs: http://deb.debian.org/debian-security' \
        'Suites: bookworm-security' | head -c -1 >"$lists/debian.sources"
    printf '%s\n' 'Types: deb' 'URIs: http://example.org/apt' 'Suites: stable' >"$lists/example.sources"
    want_one_line='deb-src http://deb.debian.org/debian bookworm main'
    want_deb822=$(printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
        'Suites: bookworm bookworm-updates' 'Components: main' '' 'Types: deb-src' \
        'URIs: http://deb.debian.org/debian-security' 'Suites: bookworm-security')
    # A first run, and a second one with the first one's entries in the folder.
    for run in first second; do
        debian_source_entries "$work/sources.list" "$lists" "$work/one-line" "$work/deb822"
        [ "$(cat "$work/one-line")" = "$want_one_line" ] ||
            fail "$run run: one-line entries '$(cat "$work/one-line")', expected '$want_one_line'"
        [ "$(cat "$work/deb822")" = "$want_deb822" ] ||
            fail "$run run: stanzas
$(cat "$work/deb822")
expected
$want_deb822"
        cp "$work/one-line" "$lists/quenvara-deb-src.list"
        cp "$work/deb822" "$lists/quenvara-deb-src.sources"
    done
    ;;
*)
    fail "unknown check $mode"
    ;;
esac
echo "scripts $mode: passed"
