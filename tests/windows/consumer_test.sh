#!/usr/bin/env bash
# Another project's Windows program using the engines: the engines' CMake
# package installed from the cross build, the consumer (tests/consumer) built
# against it with find_package and the same MinGW toolchain file, then run
# under Wine.
#   consumer_test.sh <source dir> <cross build dir> <work dir>
set -euo pipefail
source_dir=$(realpath "$1") build=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

# Nothing from the calling build's environment reaches this build.
unset CXXFLAGS CPPFLAGS LDFLAGS CMAKE_PREFIX_PATH CMAKE_BUILD_TYPE CMAKE_GENERATOR
rm -rf "$work"
mkdir -p "$work"
log=$work/consumer.log
stage=$work/stage
cmake --install "$build" --component Development --prefix "$stage" >"$log" 2>&1 ||
    { cat "$log" >&2; fail "the engines' development files do not install"; }
cmake -S "$source_dir/tests/consumer" -B "$work/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/mingw-w64-x86_64.cmake" \
      -DCMAKE_PREFIX_PATH="$stage" -DQUENVARA_CONSUMER_MODE=package >>"$log" 2>&1 ||
    { cat "$log" >&2; fail "find_package(Quenvara) failed for the MinGW consumer"; }
cmake --build "$work/consumer" >>"$log" 2>&1 || { cat "$log" >&2; fail "the MinGW consumer does not build"; }
[ -f "$work/consumer/consumer.exe" ] || fail "no consumer.exe was built"
"$source_dir/tools/wine-run.sh" "$work/consumer/consumer.exe" || fail "the consumer's checks failed under Wine"
