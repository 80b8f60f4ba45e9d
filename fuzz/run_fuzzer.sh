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
here=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The listing target runs Qt, whose leaks at exit are suppressed by function
# name and so need whole stacks (fast_unwind_on_malloc=0, which halves the
# speed); the engine targets use no library that keeps memory.
unwind=1
[[ $(basename "$fuzzer") != *listing* ]] || unwind=0
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../tests/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=$unwind}
# -timeout: one input taking longer than this is a finding; the slowest
# legitimate inputs (a prime near 2^63, a listing) take a few seconds.
exec "$fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
     -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$seeds"
