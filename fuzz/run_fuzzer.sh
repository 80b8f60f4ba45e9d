#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds: first every input of its seed
# corpus, then new ones. New inputs worth keeping go to the work folder, never
# to the seed corpus; a failing input is written there as crash-*, leak-*,
# timeout-* or oom-*, and the run fails.
#   run_fuzzer.sh <fuzz executable> <seed corpus> <work folder> <seconds> [libFuzzer options...]
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
# QUENVARA_FUZZ_FRESH=1 (the short runs of ./test) starts from the seeds alone.
[ "${QUENVARA_FUZZ_FRESH:-}" != 1 ] || rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"
source "$(dirname "$0")/../tools/common.sh"
# The listing target runs Qt, whose leaks at exit are suppressed by function
# name and so need whole stacks (which halves the speed); the engine targets
# use no library that keeps memory and take the fast unwinder.
if [[ $(basename "$fuzzer") == *listing* ]]; then
    use_sanitizer_options qt
else
    use_sanitizer_options
fi
# -timeout: one input taking longer than this is a finding; the slowest
# legitimate inputs (a prime near 2^63, a listing) take a few seconds.
exec "$fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
     -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$seeds"
