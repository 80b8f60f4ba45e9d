#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs them for as long as asked,
# all at once when several are asked for, one process each. Each target starts
# from its seed corpus in fuzz/corpus/<target> and keeps what it finds in
# build/fuzz/long/<target>/corpus; a failing input lands in
# build/fuzz/long/<target>/artifacts. Prints each target's executions per
# second and total executions at the end; exits non-zero on a finding.
#   tools/fuzz.sh <selection|partitions|primes|listing|all> <seconds> [libFuzzer options...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$quenvara_root"
if [ $# -lt 2 ]; then
    echo "usage: $0 <selection|partitions|primes|listing|all> <seconds> [libFuzzer options...]" >&2
    exit 2
fi
which=$1 seconds=$2
shift 2
all=(selection partitions primes listing)
if [ "$which" = all ]; then targets=("${all[@]}"); else targets=("$which"); fi
for t in "${targets[@]}"; do
    [[ " ${all[*]} " == *" $t "* ]] || { echo "unknown fuzz target: $t" >&2; exit 2; }
done

ensure_packages "${TEST_PACKAGES[@]}"
# shellcheck disable=SC2119 # the engine targets' options; run_fuzzer.sh adds Qt's for the listing
use_sanitizer_options
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

out=build/fuzz/long
mkdir -p "$out"
pids=()
for t in "${targets[@]}"; do
    echo "fuzzing $t for $seconds s (log: $out/$t.log)"
    fuzz/run_fuzzer.sh "build/fuzz/fuzz/fuzz_$t" "fuzz/corpus/$t" "$out/$t" "$seconds" "$@" \
        >"$out/$t.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then result=clean; else result="FINDING (see $out/$t.log)"; status=1; fi
    total=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/$t.log")
    printf '%-11s %s: %s executions, %s per second\n' "$t" "$result" "${total:-?}" "${rate:-?}"
done
exit $status
