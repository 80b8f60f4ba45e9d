#!/usr/bin/env bash
# Tries the README's commands on a fresh minimal Debian release, as a new user
# would: makes a minbase root of the release with debootstrap (once; kept in a
# cache folder and copied afresh for every check), clones the committed HEAD of
# this checkout into it, runs ./test there as root, then ./run without a
# display, which must build and say that there is no display (exit status 1).
# Last it builds the Debian packages there with the README's commands, runs
# lintian on them, and hands the program's to tools/check-package.sh, which
# installs and starts it in another fresh root of the same release. Needs root and the network; ./test does not call it.
#   tools/check-release.sh 12|13|bookworm|trixie [under-load] [--windows]
# With "under-load", the end-to-end tests then run three times more there on a
# machine kept busy (tools/test-under-load.sh). With --windows it last runs
# tools/windows.sh in the fresh root as well: Qt for Windows built from the
# release's qt6-base source (no cache there), the Windows build, its tests
# under Wine and its installer.
# Environment: QUENVARA_ROOTS and QUENVARA_MIRROR (tools/roots.sh).
# Logs go to build/release-check/<codename>/ in this checkout; the last line
# printed is the summary, and the exit status is 0 only if every step passed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "check-release.sh needs root (debootstrap, chroot)" >&2; exit 1; }
usage() { echo "usage: tools/check-release.sh 12|13|bookworm|trixie [under-load] [--windows]" >&2; exit 2; }
case ${1:-} in
12 | bookworm) codename=bookworm version=12 ;;
13 | trixie) codename=trixie version=13 ;;
*) usage ;;
esac
under_load='' windows=0
for option in "${@:2}"; do
    case $option in
    under-load) under_load=under-load ;;
    --windows) windows=1 ;;
    *) usage ;;
    esac
done
source tools/packages.sh
ensure_packages debootstrap git

checkout=$PWD
head=$(git rev-parse HEAD)
logs=$checkout/build/release-check/$codename
rm -rf "$logs"
mkdir -p "$logs"
echo "Debian $version ($codename), commit $head; logs in $logs"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "note: this checkout has uncommitted changes; only the commit is checked"

source tools/roots.sh
base=$(cached_root "$codename" "$logs/debootstrap.log") ||
    { echo "release check Debian $version: FAILED (debootstrap)"; exit 1; }
# Downloaded packages are kept between checks, so that only the install is
# repeated; the root itself starts without them each time.
open_fresh_root "$base" "$codename" "$roots_folder/$codename-archives"

# The committed tree only: what a user who clones the repository gets.
git clone --quiet --no-hardlinks --no-checkout "$checkout" "$root/root/quenvara"
git -C "$root/root/quenvara" checkout --quiet --detach "$head"

in_root() {
    chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 TERM=dumb sh -c 'cd /root/quenvara && exec "$@"' sh "$@"
}

# The ctest summaries of a log, added up: "passed total".
ctest_counts() {
    sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$1" |
        awk '{ failed += $1; total += $2 } END { print total - failed, total + 0 }'
}

verdict=PASSED
steps=()
# Runs a step's command in the root with its output in the log $1; sets
# $status, and $seconds since the step's $start.
run_step() {
    local log=$1
    shift
    status=0
    in_root "$@" >"$log" 2>&1 || status=$?
    seconds=$((SECONDS - start))
}
# A failed step: the verdict, its line in the summary, and the ends of the
# logs given after it.
failed_step() {
    verdict=FAILED
    steps+=("$1")
    shift
    [ $# -eq 0 ] || tail -n 30 "$@" >&2 2>/dev/null || true
}

echo "./test in the fresh root (log: $logs/test.log)"
start=$SECONDS
run_step "$logs/test.log" ./test
read -r passed total < <(ctest_counts "$logs/test.log")
if [ "$status" -eq 0 ] && [ "$total" -gt 0 ] && [ "$passed" -eq "$total" ]; then
    steps+=("./test $passed/$total passed in ${seconds} s")
else
    failed_step "./test FAILED (status $status, $passed/$total passed, ${seconds} s)"
    grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Not Run|Subprocess)' "$logs/test.log" >&2 ||
        tail -n 30 "$logs/test.log" >&2
fi

if [ -n "$under_load" ]; then
    echo "tools/test-under-load.sh in the fresh root (log: $logs/under-load.log)"
    start=$SECONDS
    run_step "$logs/under-load.log" tools/test-under-load.sh
    result=$(sed -n 's/^end-to-end tests under load: //p' "$logs/under-load.log")
    if [ "$status" -eq 0 ]; then
        steps+=("end-to-end tests under load: ${result:-?} in ${seconds} s")
    else
        failed_step "end-to-end tests under load FAILED (${result:-status $status}, ${seconds} s)" "$logs/under-load.log"
    fi
fi

echo "./run without a display (log: $logs/run.log)"
start=$SECONDS
run_step "$logs/run.log" ./run
if [ "$status" -eq 1 ] && grep -q '^Quenvara needs a display, but DISPLAY is not set; ' "$logs/run.log" &&
    [ -x "$root/root/quenvara/build/release/app/quenvara" ]; then
    steps+=("./run built and said there is no display in ${seconds} s")
else
    failed_step "./run FAILED (status $status, ${seconds} s)" "$logs/run.log"
fi

echo "The Debian package, built in the root and installed in another (logs: $logs/package*.log)"
start=$SECONDS
run_step "$logs/package-build.log" tools/package.sh
# The packages as users get them: lintian finds no error or warning, and the
# development package's archives hold machine code only.
# shellcheck disable=SC2016 # the root's shell expands the commands
[ "$status" -ne 0 ] ||
    in_root sh -c 'lintian --fail-on error,warning build/package/*.deb &&
                   rm -rf /tmp/dev && dpkg-deb -x build/package/quenvara-dev_*.deb /tmp/dev &&
                   for a in $(find /tmp/dev -name "*.a"); do
                       ! readelf -S -W "$a" | grep -q "\.gnu\.lto_" || { echo "LTO sections in $a"; exit 1; }
                   done' >"$logs/package-lint.log" 2>&1 || status=$?
debs=("$root"/root/quenvara/build/package/quenvara_*.deb)
if [ "$status" -eq 0 ] && [ -f "${debs[0]}" ]; then
    cp "${debs[0]}" "$logs/"
    QUENVARA_CHECK_DIR=$logs/package tools/check-package.sh "$codename" "$logs/$(basename "${debs[0]}")" \
        >"$logs/package-check.log" 2>&1 || status=$?
fi
seconds=$((SECONDS - start))
if [ "$status" -eq 0 ]; then
    steps+=("packages lintian-clean, installed and started in ${seconds} s")
else
    failed_step "package check FAILED (status $status, ${seconds} s)" \
        "$logs/package-build.log" "$logs/package-lint.log" "$logs/package-check.log"
fi

if [ "$windows" -eq 1 ]; then
    echo "The Windows build, its tests under Wine and its installer (log: $logs/windows.log)"
    start=$SECONDS
    run_step "$logs/windows.log" tools/windows.sh
    if [ "$status" -eq 0 ]; then
        steps+=("tools/windows.sh passed in ${seconds} s")
    else
        failed_step "tools/windows.sh FAILED (status $status, ${seconds} s)" "$logs/windows.log"
    fi
fi

steps_joined=$(IFS=';'; echo "${steps[*]}")
summary="release check Debian $version ($codename): $verdict: ${steps_joined//;/; }"
echo "$summary" >"$logs/summary.txt"
echo "$summary"
[ "$verdict" = PASSED ]
