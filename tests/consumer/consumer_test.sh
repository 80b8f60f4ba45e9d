#!/usr/bin/env bash
# Builds and runs tests/consumer, a program of another project using the
# engines, with one compiler and one way of reuse:
#   consumer_test.sh package      <c++ compiler> <source dir> <work dir>
#       builds the engines alone in Release, installs them into a staging
#       prefix, checks what was installed, and builds the consumer against it
#       with find_package; then asks for components one by one
#   consumer_test.sh subdirectory <c++ compiler> <source dir> <work dir>
#       builds the consumer with the checkout added by add_subdirectory
#   consumer_test.sh debian <c++ compiler> <source dir> <work dir> <folder> [linker flags]
#       unpacks the development package found in the folder into a folder of its own and builds
#       the consumer against it with find_package; the linker flags bring in
#       what the package's libraries were built with (the sanitizers' runtimes
#       when the package comes from a sanitizer build)
# Either way the consumer's own compile command must not carry this project's
# flags (warnings of its own, sanitizers, link-time optimisation).
set -euo pipefail
way=$1 cxx=$2 source_dir=$(realpath "$3") work=$4 debs=${5:-} link_flags=${6:-}
fail() { echo "FAIL: $*" >&2; exit 1; }

# Nothing from the calling build's environment reaches these builds.
unset CXXFLAGS CPPFLAGS LDFLAGS CMAKE_PREFIX_PATH CMAKE_BUILD_TYPE CMAKE_GENERATOR
rm -rf "$work"
mkdir -p "$work"
consumer=$source_dir/tests/consumer
configure=(-G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)

case $way in
package)
    stage=$work/stage
    cmake -S "$source_dir" -B "$work/engines" "${configure[@]}" -DCMAKE_BUILD_TYPE=Release \
          -DQUENVARA_BUILD_APP=OFF -DQUENVARA_BUILD_TESTS=OFF >"$work/engines.log" 2>&1 ||
        { cat "$work/engines.log" >&2; fail "the engines alone do not configure"; }
    cmake --build "$work/engines" >>"$work/engines.log" 2>&1 ||
        { cat "$work/engines.log" >&2; fail "the engines alone do not build"; }
    cmake --install "$work/engines" --prefix "$stage" >>"$work/engines.log" 2>&1 ||
        { cat "$work/engines.log" >&2; fail "the engines do not install"; }
    for header in Primes.hpp ComboSet.hpp IntPartition.hpp; do
        [ -f "$stage/include/quenvara/$header" ] || fail "no include/quenvara/$header"
    done
    for engine in primes selection partitions; do
        [ -n "$(find "$stage" -name "libquenvara-$engine.a")" ] || fail "no libquenvara-$engine.a"
        [ -n "$(find "$stage" -name "Quenvara-$engine-targets.cmake")" ] || fail "no export of $engine"
    done
    cmake -S "$consumer" -B "$work/consumer" "${configure[@]}" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_PREFIX_PATH="$stage" -DQUENVARA_CONSUMER_MODE=package >"$work/consumer.log" 2>&1 ||
        { cat "$work/consumer.log" >&2; fail "find_package(Quenvara) failed"; }
    ;;
debian)
    deb=("$debs"/quenvara-dev_*.deb)
    { [ ${#deb[@]} -eq 1 ] && [ -f "${deb[0]}" ]; } || fail "no single quenvara-dev package in $debs"
    dpkg-deb -x "${deb[0]}" "$work/root"
    cmake -S "$consumer" -B "$work/consumer" "${configure[@]}" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_PREFIX_PATH="$work/root/usr" -DCMAKE_EXE_LINKER_FLAGS="$link_flags" \
          -DQUENVARA_CONSUMER_MODE=package >"$work/consumer.log" 2>&1 ||
        { cat "$work/consumer.log" >&2; fail "find_package(Quenvara) failed on the package's files"; }
    ;;
subdirectory)
    cmake -S "$consumer" -B "$work/consumer" "${configure[@]}" -DCMAKE_BUILD_TYPE=Debug \
          -DQUENVARA_SOURCE_DIR="$source_dir" -DQUENVARA_CONSUMER_MODE=subdirectory \
          >"$work/consumer.log" 2>&1 ||
        { cat "$work/consumer.log" >&2; fail "the checkout does not configure as a subproject"; }
    ;;
*)
    fail "unknown way $way"
    ;;
esac

cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log" >&2; fail "the consumer does not build"; }
command=$(grep -F '"command"' "$work/consumer/compile_commands.json" | grep -F 'main.cpp' || true)
[ -n "$command" ] || fail "no compile command for the consumer"
for flag in -fsanitize -Wshadow -flto -fconstexpr-steps -fno-omit-frame-pointer; do
    ! grep -qF -- "$flag" <<<"$command" || fail "the consumer was compiled with $flag: $command"
done
"$work/consumer/consumer" || fail "the consumer's checks failed"

if [ "$way" = package ]; then
    # Without the partition engine, the others are still found.
    find "$stage" \( -name 'Quenvara-partitions-targets*.cmake' -o -name 'libquenvara-partitions.a' \) -delete
    cmake -S "$consumer" -B "$work/components" "${configure[@]}" -DCMAKE_PREFIX_PATH="$stage" \
          -DQUENVARA_CONSUMER_MODE=components >"$work/components.log" 2>&1 ||
        { cat "$work/components.log" >&2; fail "components are not found one by one"; }
fi
echo "consumer $way $cxx: passed"
