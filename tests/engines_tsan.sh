#!/usr/bin/env bash
# The engines and their tests built with ThreadSanitizer, in a build folder of
# their own (no Qt, no program), and the engines' threaded suites run there:
# each suite named *ThreadsTest works two or more threads on the engines at once.
#   engines_tsan.sh <c++ compiler> <source dir> <work dir>
set -euo pipefail
cxx=$1 source_dir=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

# The calling build's sanitizer settings are AddressSanitizer's.
unset CXXFLAGS LDFLAGS
tests=(primes_test selection_test partitions_test)
cmake -S "$source_dir" -B "$work" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUENVARA_BUILD_APP=OFF -DQUENVARA_BUILD_TESTS=ON -DQUENVARA_INSTALL=OFF \
      -DQUENVARA_SANITIZE_THREAD=ON -DQUENVARA_WERROR=ON >"$work.log" 2>&1 ||
    { cat "$work.log" >&2; fail "the ThreadSanitizer build does not configure"; }
cmake --build "$work" --target "${tests[@]}" -j 4 >>"$work.log" 2>&1 ||
    { cat "$work.log" >&2; fail "the ThreadSanitizer build does not build"; }
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
ran=0
for test in "${tests[@]}"; do
    out=$("$work/tests/$test" --gtest_filter='*ThreadsTest.*' 2>&1) ||
        { printf '%s\n' "$out" >&2; fail "$test under ThreadSanitizer"; }
    ! grep -q 'ThreadSanitizer' <<<"$out" || { printf '%s\n' "$out" >&2; fail "$test: a report"; }
    count=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' <<<"$out")
    echo "$test: ${count:-0} threaded tests passed under ThreadSanitizer"
    ran=$((ran + ${count:-0}))
done
[ "$ran" -ge 2 ] || fail "only $ran threaded tests ran"
