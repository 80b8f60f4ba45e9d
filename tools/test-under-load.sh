#!/usr/bin/env bash
# Runs the end-to-end tests (./test -L e2e) three times on a machine kept busy
# three times over, as a loaded CI machine is: three busy processes per core,
# at the tests' own priority, for the time of the runs only. The build comes
# first, without the load, so that the load falls on the tests. Every busy
# process ends by itself after a bound, and this script ends them all when it
# exits, however it exits. Prints one line per run and a summary; exits 0 only
# when all three runs passed. Logs go to build/under-load/.
#   tools/test-under-load.sh [runs, default 3]
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$quenvara_root"
runs=${1:-3}
# No run may take longer than this, nor any busy process live longer than all
# the runs together.
run_limit=1800
logs=build/under-load
mkdir -p "$logs"

busy=()
end_load() {
    [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
    [ ${#busy[@]} -eq 0 ] || wait "${busy[@]}" 2>/dev/null || true
    busy=()
}
trap end_load EXIT
trap 'exit 130' INT TERM

echo "building, without the load (log: $logs/build.log)"
# A pattern that no test matches: ./test builds and installs, runs nothing.
{ ./test -R '^$'; } >"$logs/build.log" 2>&1 || { tail -n 30 "$logs/build.log" >&2; fail "the build failed"; }

cores=$(nproc)
echo "loading each of the $cores cores with 3 busy processes"
for _ in $(seq $((3 * cores))); do
    timeout $((runs * run_limit)) sh -c 'while :; do :; done' &
    busy+=($!)
done

passed=0
for run in $(seq "$runs"); do
    start=$SECONDS
    if timeout "$run_limit" ./test -L e2e >"$logs/run-$run.log" 2>&1; then
        verdict=passed
        passed=$((passed + 1))
    else
        verdict="FAILED (log: $logs/run-$run.log)"
        grep -E '^FAIL|\*\*\*Failed|\(Failed\)|Timeout' "$logs/run-$run.log" >&2 || true
    fi
    echo "run $run of $runs: $verdict in $((SECONDS - start)) s, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
done
end_load

echo "end-to-end tests under load: $passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
