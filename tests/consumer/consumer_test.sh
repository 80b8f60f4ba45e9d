#!/usr/bin/env bash
# Builds and runs tests/consumer, a program of another project using the
# engines, with one compiler and one way of reuse:
#   consumer_test.sh package      <c++ compiler> <source dir> <work dir>
#       builds the engines alone in Release, installs them into a staging
#       prefix, checks what was installed, and builds the consumer and its
#       shared object against it with find_package; then asks for components
#       one by one
#   consumer_test.sh shared       <c++ compiler> <source dir> <work dir>
#       the same with shared engine libraries (BUILD_SHARED_LIBS=ON)
#   consumer_test.sh subdirectory <c++ compiler> <source dir> <work dir>
#       builds the consumer with the checkout added by add_subdirectory, beside
#       the consumer's own targets of the same names; then configures the
#       checkout with its program and tests too, still beside them
#   consumer_test.sh pkgconfig    <c++ compiler> <source dir> <work dir>
#       installs the engines as for package, and builds the consumer, its
#       shared object and the examples with plain $(pkg-config --cflags --libs ...)
#   consumer_test.sh examples     <c++ compiler> <source dir> <work dir>
#       installs the engines as for package, and builds and runs the examples
#       as installed (share/doc/quenvara-dev/examples) against them
#   consumer_test.sh debian <c++ compiler> <source dir> <work dir> <folder> [linker flags]
#       unpacks the development package found in the folder into a folder of its own and builds
#       the consumer, its shared object and the packaged examples against it,
#       with find_package and with pkg-config; the linker flags bring in
#       what the package's libraries were built with (the sanitizers' runtimes
#       when the package comes from a sanitizer build)
# Either way the consumer's own compile command must not carry this project's
# flags (warnings of its own, sanitizers, link-time optimisation).
set -euo pipefail
way=$1 cxx=$2 source_dir=$(realpath "$3") work=$(realpath -m "$4") debs=${5:-} link_flags=${6:-}
fail() { echo "FAIL: $*" >&2; exit 1; }

# Nothing from the calling build's environment reaches these builds.
unset CXXFLAGS CPPFLAGS LDFLAGS CMAKE_PREFIX_PATH CMAKE_BUILD_TYPE CMAKE_GENERATOR
unset PKG_CONFIG_PATH PKG_CONFIG_LIBDIR PKG_CONFIG_SYSROOT_DIR
rm -rf "$work"
mkdir -p "$work"
consumer=$source_dir/tests/consumer
configure=(-G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
stage=$work/stage

# install_engines [cmake options...]: the engines alone, built in Release and
# installed into $stage, with the files a user looks for.
install_engines() {
    cmake -S "$source_dir" -B "$work/engines" "${configure[@]}" -DCMAKE_BUILD_TYPE=Release \
          -DQUENVARA_BUILD_APP=OFF -DQUENVARA_BUILD_TESTS=OFF "$@" >"$work/engines.log" 2>&1 ||
        { cat "$work/engines.log" >&2; fail "the engines alone do not configure"; }
    cmake --build "$work/engines" >>"$work/engines.log" 2>&1 ||
        { cat "$work/engines.log" >&2; fail "the engines alone do not build"; }
    cmake --install "$work/engines" --prefix "$stage" >>"$work/engines.log" 2>&1 ||
        { cat "$work/engines.log" >&2; fail "the engines do not install"; }
    for header in Primes.hpp ComboSet.hpp IntPartition.hpp; do
        [ -f "$stage/include/quenvara/$header" ] || fail "no include/quenvara/$header"
    done
    local library=a
    [[ " $* " != *" -DBUILD_SHARED_LIBS=ON "* ]] || library=so
    for engine in primes selection partitions; do
        [ -n "$(find "$stage" -name "libquenvara-$engine.$library")" ] || fail "no libquenvara-$engine.$library"
        [ -n "$(find "$stage" -name "Quenvara-$engine-targets.cmake")" ] || fail "no export of $engine"
        [ -n "$(find "$stage" -path "*/pkgconfig/quenvara-$engine.pc")" ] || fail "no quenvara-$engine.pc"
        [ -f "$stage/share/doc/quenvara-dev/README.$engine.md" ] || fail "no README.$engine.md"
    done
}

# run_consumer <build dir>: the program's checks, and the shared object's
# through its loader.
run_consumer() {
    "$1/consumer" || fail "the consumer's checks failed"
    "$1/plugin_loader" "$1/consumer_plugin.so" || fail "the shared object on the engines failed"
    "$1/consumer_selections" || fail "the selection interface's checks failed"
}

# run_examples <dir of the built examples>: each example's output, against
# values published elsewhere: the 25 primes below 100 and pi(10^6) = 78498;
# the 4!/2! = 12 orderings of "tree"; the partitions of 9 into 3 parts and
# p(30) = 5604.
run_examples() {
    local bin=$1 got
    got=$("$bin/primes_below" 100)
    [ "$got" = "2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97
25 primes below 100" ] || fail "primes_below 100 printed: $got"
    got=$("$bin/primes_below" 1000000 | tail -n 1)
    [ "$got" = "78498 primes below 1000000" ] || fail "primes_below 1000000 ended with: $got"
    got=$("$bin/word_orderings" tree | tr '\n' ' ')
    [ "$got" = "eert eetr eret erte eter etre reet rete rtee teer tere tree 12 orderings " ] ||
        fail "word_orderings tree printed: $got"
    got=$("$bin/number_partitions" 9 3 | tr '\n' ';')
    [ "$got" = "9 = 7 + 1 + 1;9 = 6 + 2 + 1;9 = 5 + 3 + 1;9 = 5 + 2 + 2;9 = 4 + 4 + 1;9 = 4 + 3 + 2;9 = 3 + 3 + 3;7 partitions;" ] ||
        fail "number_partitions 9 3 printed: $got"
    got=$("$bin/number_partitions" 30 | sort -u | wc -l)
    [ "$got" -eq 5605 ] || fail "number_partitions 30 printed $got distinct lines, not 5604 and the count"
    got=$("$bin/number_partitions" 30 | tail -n 1)
    [ "$got" = "5604 partitions" ] || fail "number_partitions 30 ended with: $got"
}

# build_examples <examples source> <prefix> [cmake options...]
build_examples() {
    local from=$1 prefix=$2
    shift 2
    # No build type given: the examples choose Release themselves.
    cmake -S "$from" -B "$work/examples" "${configure[@]}" \
          -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$work/examples.log" 2>&1 ||
        { cat "$work/examples.log" >&2; fail "the examples do not configure"; }
    grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$work/examples/CMakeCache.txt" ||
        fail "the examples do not build in Release by default: $(grep '^CMAKE_BUILD_TYPE' "$work/examples/CMakeCache.txt")"
    cmake --build "$work/examples" >>"$work/examples.log" 2>&1 ||
        { cat "$work/examples.log" >&2; fail "the examples do not build"; }
    run_examples "$work/examples"
}

# with_pkg_config <extra linker flags> <examples folder>: the consumer, its shared object and
# the examples compiled by plain commands, flags from pkg-config alone.
with_pkg_config() {
    local examples=$2 out=$work/pkg-config strict=(-Wall -Wextra -Wpedantic -Werror) extra
    read -ra extra <<<"$1"
    mkdir -p "$out"
    [ "$(pkg-config --print-requires quenvara | awk '{ print $1 }' | sort | tr '\n' ' ')" = \
      "quenvara-partitions quenvara-primes quenvara-selection " ] ||
        fail "quenvara.pc does not require the three engines: $(pkg-config --print-requires quenvara)"
    pkg-config --libs quenvara-primes | grep -qE -- '(^| )-lquenvara-primes( |$)' ||
        fail "quenvara-primes.pc does not link -lquenvara-primes"
    # The ranges need C++20, which a plain command names itself; the headers
    # alone still compile in C++17 (global_names.cpp, on its own).
    # shellcheck disable=SC2046 # pkg-config's output is a list of flags
    "$cxx" -std=c++17 "${strict[@]}" -c "$consumer/global_names.cpp" \
        $(pkg-config --cflags quenvara) -o "$out/global_names.o" ||
        fail "the engines' headers do not compile in C++17 with pkg-config"
    # shellcheck disable=SC2046
    "$cxx" -std=c++20 "${strict[@]}" "$consumer/main.cpp" "$consumer"/interfaces_*.cpp "$out/global_names.o" \
        $(pkg-config --cflags --libs quenvara) "${extra[@]}" -o "$out/consumer" ||
        fail "the consumer does not build with pkg-config"
    # shellcheck disable=SC2046
    "$cxx" -std=c++17 "${strict[@]}" -shared -fPIC "$consumer/plugin.cpp" \
        $(pkg-config --cflags --libs quenvara) "${extra[@]}" -o "$out/consumer_plugin.so" ||
        fail "the shared object does not link with pkg-config"
    "$cxx" -std=c++17 "${strict[@]}" "$consumer/plugin_loader.cpp" -ldl "${extra[@]}" -o "$out/plugin_loader" ||
        fail "the loader does not build"
    # shellcheck disable=SC2046
    "$cxx" -std=c++20 "${strict[@]}" "$consumer/selections.cpp" \
        $(pkg-config --cflags --libs quenvara-selection) "${extra[@]}" -o "$out/consumer_selections" ||
        fail "the selection interface's checks do not build with pkg-config"
    run_consumer "$out"
    for example in primes_below:quenvara-primes word_orderings:quenvara-selection \
                   number_partitions:quenvara-partitions; do
        # shellcheck disable=SC2046
        "$cxx" -std=c++20 "${strict[@]}" "$examples/${example%%:*}.cpp" \
            $(pkg-config --cflags --libs "${example#*:}") "${extra[@]}" -o "$out/${example%%:*}" ||
            fail "${example%%:*} does not build with pkg-config ${example#*:}"
    done
    run_examples "$out"
}

case $way in
package | shared)
    options=()
    [ "$way" = package ] || options=(-DBUILD_SHARED_LIBS=ON)
    install_engines "${options[@]}"
    cmake -S "$consumer" -B "$work/consumer" "${configure[@]}" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_PREFIX_PATH="$stage" -DQUENVARA_CONSUMER_MODE=package >"$work/consumer.log" 2>&1 ||
        { cat "$work/consumer.log" >&2; fail "find_package(Quenvara) failed"; }
    ;;
pkgconfig)
    install_engines
    export PKG_CONFIG_PATH
    PKG_CONFIG_PATH=$(dirname "$(find "$stage" -name quenvara.pc)")
    with_pkg_config "" "$stage/share/doc/quenvara-dev/examples"
    echo "consumer $way $cxx: passed"
    exit 0
    ;;
examples)
    install_engines
    build_examples "$stage/share/doc/quenvara-dev/examples" "$stage"
    echo "consumer $way $cxx: passed"
    exit 0
    ;;
debian)
    deb=("$debs"/quenvara-dev_*.deb)
    { [ ${#deb[@]} -eq 1 ] && [ -f "${deb[0]}" ]; } || fail "no single quenvara-dev package in $debs"
    root=$work/root
    dpkg-deb -x "${deb[0]}" "$root"
    linked=(-DCMAKE_EXE_LINKER_FLAGS="$link_flags" -DCMAKE_MODULE_LINKER_FLAGS="$link_flags")
    cmake -S "$consumer" -B "$work/consumer" "${configure[@]}" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_PREFIX_PATH="$root/usr" "${linked[@]}" \
          -DQUENVARA_CONSUMER_MODE=package >"$work/consumer.log" 2>&1 ||
        { cat "$work/consumer.log" >&2; fail "find_package(Quenvara) failed on the package's files"; }
    build_examples "$root/usr/share/doc/quenvara-dev/examples" "$root/usr" "${linked[@]}"
    # The package's .pc files name /usr; the unpacked tree stands in for it.
    export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR
    PKG_CONFIG_LIBDIR=$(dirname "$(find "$root" -name quenvara.pc)")
    with_pkg_config "$link_flags" "$root/usr/share/doc/quenvara-dev/examples"
    unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR
    ;;
subdirectory)
    cmake -S "$consumer" -B "$work/consumer" "${configure[@]}" -DCMAKE_BUILD_TYPE=Debug \
          -DQUENVARA_SOURCE_DIR="$source_dir" -DQUENVARA_CONSUMER_MODE=subdirectory \
          >"$work/consumer.log" 2>&1 ||
        { cat "$work/consumer.log" >&2; fail "the checkout does not configure as a subproject"; }
    # Everything the checkout defines, beside the same names: configured only.
    cmake -S "$consumer" -B "$work/everything" "${configure[@]}" \
          -DQUENVARA_SOURCE_DIR="$source_dir" -DQUENVARA_CONSUMER_MODE=subdirectory \
          -DQUENVARA_CONSUMER_EVERYTHING=ON >"$work/everything.log" 2>&1 ||
        { cat "$work/everything.log" >&2; fail "the checkout with its program and tests clashes with the parent's targets"; }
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
# The consumer sets no standard; the engines' targets ask for C++20.
grep -qE -- '-std=(gnu|c)\+\+20' <<<"$command" || fail "the consumer was not compiled in C++20: $command"
run_consumer "$work/consumer"

if [ "$way" = package ]; then
    # Without the partition engine, the others are still found.
    find "$stage" \( -name 'Quenvara-partitions-targets*.cmake' -o -name 'libquenvara-partitions.a' \) -delete
    cmake -S "$consumer" -B "$work/components" "${configure[@]}" -DCMAKE_PREFIX_PATH="$stage" \
          -DQUENVARA_CONSUMER_MODE=components >"$work/components.log" 2>&1 ||
        { cat "$work/components.log" >&2; fail "components are not found one by one"; }
fi
echo "consumer $way $cxx: passed"
