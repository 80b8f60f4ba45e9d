#!/usr/bin/env bash
# Checks of ./run and of the scripts' shared preamble (tools/common.sh):
#   scripts_test.sh xvfb      a script runs itself again under a virtual X server
#                             of its own, once, with its arguments and wrapper
#   scripts_test.sh run <program>
#                             ./run, in a copy of the scripts with a stand-in for
#                             cmake and the real program: the build comes first,
#                             then the program's own answer, its exit status, and
#                             the packages Xvfb needs where it found no display
#   scripts_test.sh sources   the deb-src entries made from package lists of both
#                             formats, files without a final newline and the
#                             entries of an earlier run among them
set -euo pipefail
source "$(dirname "$0")/../../tools/common.sh"
mode=${1:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $mode in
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
    # ./run in a tree of its own, where the build is a stand-in cmake and the
    # program the real one, and ensure_packages records what it was asked for
    # in the log that also takes ./run's standard error.
    program=$(realpath "${2:?the program}")
    tree=$work/tree log=$work/log
    mkdir -p "$tree/tools" "$tree/build/release/app" "$work/bin"
    cp "$quenvara_root/run" "$tree/"
    cp "$quenvara_root/tools/common.sh" "$quenvara_root/tools/packages.sh" "$tree/tools/"
    printf '\nensure_packages() { echo "packages: $*" >>"%s"; }\n' "$log" >>"$tree/tools/packages.sh"
    printf '#!/bin/sh\necho "cmake $*" >>"%s"\n' "$log" >"$work/bin/cmake"
    chmod +x "$work/bin/cmake"
    ln -s "$program" "$tree/build/release/app/quenvara"
    use_sanitizer_options qt
    program_version=$(sed -n 's/^project(Quenvara VERSION \([0-9.]*\).*/\1/p' "$quenvara_root/CMakeLists.txt")
    # shellcheck source=tools/packages.sh
    packages="packages: $(source "$quenvara_root/tools/packages.sh" && echo "${RUN_PACKAGES[*]}")"
    sentence="start it from a desktop session, or without one under Xvfb: xvfb-run -a $tree/build/release/app/quenvara"
    # The build comes first, then the program speaks.
    build="$packages
cmake --preset release
cmake --build --preset release"

    # environment | arguments | exit status | log (standard error and the
    # calls recorded) | standard output
    cases=(
        "-|-|1|$build
Quenvara needs a display, but DISPLAY is not set; $sentence
packages: xvfb xauth|"
        "DISPLAY=:5977|-|1|$build
Quenvara needs a display, but no X server answers at DISPLAY=:5977; $sentence
packages: xvfb xauth|"
        "-|--version|0|$build|quenvara $program_version"
        "WAYLAND_DISPLAY=wayland-0|--version|0|$build|quenvara $program_version"
        "-|--bogus|2|$build
quenvara: unknown option \"--bogus\"; \"quenvara --help\" lists the options.|"
    )
    failures=0
    for row in "${cases[@]}"; do
        IFS='|' read -r -d '' environment arguments status expected_log expected_out <<<"$row" || true
        expected_out=${expected_out%$'\n'}
        [ "$environment" != - ] || environment=
        [ "$arguments" != - ] || arguments=
        : >"$log"
        got_status=0
        # ./run started from another folder, where the command it suggests
        # must work too.
        # shellcheck disable=SC2086 # the environment and the arguments are words on purpose
        got_out=$(cd "$work/bin" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
                  -u XDG_SESSION_TYPE -u XDG_CURRENT_DESKTOP PATH="$work/bin:$PATH" \
                  $environment "$tree/run" $arguments 2>>"$log" </dev/null) || got_status=$?
        got_log=$(cat "$log")
        suggested=$(sed -n 's/.*xvfb-run -a //p' "$log")
        if [ -n "$suggested" ] && ! (cd "$work/bin" && [ -x "$suggested" ]); then
            echo "with '${environment:-nothing set}': the suggested program $suggested is not there from another folder" >&2
            failures=$((failures + 1))
        fi
        if [ "$got_status" != "$status" ] || [ "$got_log" != "$expected_log" ] || [ "$got_out" != "$expected_out" ]; then
            printf "with '%s' and '%s': status %s (expected %s)\nlog:\n%s\nexpected:\n%s\noutput: '%s' (expected '%s')\n" \
                "${environment:-nothing set}" "$arguments" "$got_status" "$status" "$got_log" "$expected_log" "$got_out" "$expected_out" >&2
            failures=$((failures + 1))
        fi
    done
    [ "$failures" -eq 0 ] || fail "$failures of ${#cases[@]} cases"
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
