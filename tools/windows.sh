#!/usr/bin/env bash
# The Windows build, made on Debian: installs what is missing (as root), builds
# Qt for Windows from Debian's own qt6-base source package once and keeps it
# in /var/cache/quenvara/, cross-builds the program and its tests with MinGW-w64
# into build/windows, runs the tests under Wine, and makes the installer and
# the portable zip in build/windows-dist/.
#   tools/windows.sh [--qt-only] [--no-tests]
#     --qt-only   stop once Qt for Windows is in the cache
#     --no-tests  build and package, but run no test
# Environment: QUENVARA_CACHE (default /var/cache/quenvara), QUENVARA_JOBS
# (default: the number of processors). The exit status is non-zero when a
# step or any test under Wine fails. ./test does not call this script.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$quenvara_root"

qt_only=0
run_tests=1
for argument in "$@"; do
    case $argument in
    --qt-only) qt_only=1 ;;
    --no-tests) run_tests=0 ;;
    *) echo "usage: tools/windows.sh [--qt-only] [--no-tests]" >&2; exit 2 ;;
    esac
done

cache=${QUENVARA_CACHE:-/var/cache/quenvara}
jobs=${QUENVARA_JOBS:-$(nproc)}
toolchain=$quenvara_root/cmake/toolchains/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
started=$SECONDS

step() { echo "== $* ($((SECONDS - started)) s)"; }

# --- Packages and Debian's source lists ------------------------------------

# Adds deb-src entries for the Debian archives that the package lists already
# use, the same URIs and suites, so that apt-get source finds the source of
# the installed qt6-base. Both list formats are read: one-line entries in
# *.list files and deb822 stanzas in *.sources files.
add_debian_sources() {
    local lists=/etc/apt/sources.list.d
    local one_line deb822
    # Made where the caller may write, and installed as root.
    one_line=$(mktemp) deb822=$(mktemp)
    debian_source_entries /etc/apt/sources.list "$lists" "$one_line" "$deb822"
    [ ! -s "$one_line" ] || as_root install -m 644 "$one_line" "$lists/quenvara-deb-src.list"
    [ ! -s "$deb822" ] || as_root install -m 644 "$deb822" "$lists/quenvara-deb-src.sources"
    rm -f "$one_line" "$deb822"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# The version of qt6-base whose headers and host tools are installed.
installed_qt_version() { dpkg-query -W -f='${Version}' qt6-base-dev; }

# Whether apt-get source can fetch qt6-base in that version.
qt_source_known() {
    local sources
    sources=$(apt-cache showsrc qt6-base 2>/dev/null) || return 1
    grep -qx "Version: $(installed_qt_version)" <<<"$sources"
}

# --- Qt for Windows ----------------------------------------------------------

# What Qt is built with: Core, Gui, Widgets and Test, with Qt's own copies of
# the libraries Windows lacks. The source Debian ships lacks the tablet
# library (src/3rdparty/wintab), hence no tablet events. Direct2D stays in:
# the Windows platform plugin does not link without it.
qt_configure_options=(
    -release -shared -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests
    -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -no-feature-jpeg
    -no-opengl -no-dbus -no-icu -no-feature-vulkan -no-feature-tabletevent
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-xml
    -no-feature-concurrent
)

compiler_version() { dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix; }

# The cache folder of Qt for Windows: named by the Qt source's version, the
# compiler's and a digest of the options above.
qt_cache_folder() {
    local digest
    digest=$(printf '%s\n' "${qt_configure_options[@]}" | sha256sum | cut -c1-8)
    echo "$cache/qt-$(installed_qt_version)-mingw-gcc-$(compiler_version)-$digest"
}

# Keeps what the installed program's third-party notices need beside Qt in
# the cache: Qt's licence texts, Debian's copyright file for qt6-base (which
# covers the bundled libraries too) and the names of the source package's
# files.
#   keep_qt_notices <folder of the .dsc> <unpacked source> <Qt prefix>
keep_qt_notices() {
    local notices=$3/debian-source
    mkdir -p "$notices"
    cp -r "$2/LICENSES" "$notices/"
    cp "$2/debian/copyright" "$notices/copyright"
    (cd "$1" && printf '%s\n' *.dsc *.tar.*) >"$notices/files"
    dpkg-parsechangelog -l "$2/debian/changelog" -S Version >"$notices/version"
}

# Fetches and unpacks Debian's qt6-base source in the version installed, with
# Debian's patch series applied (dpkg-source does this when it unpacks a
# "3.0 (quilt)" source), configures and builds it for Windows and installs it
# into its cache folder. The folder appears only once complete: Qt is
# configured for it but installed beside it first.
build_qt() {
    local prefix=$1 version work log
    version=$(installed_qt_version)
    work=$cache/work/qt6-base-$version
    log=$cache/work/qt6-base-$version.log
    mkdir -p "$cache/work"
    rm -rf "$work" "$prefix.partial"
    mkdir -p "$work/src"
    step "Qt for Windows: fetching Debian's qt6-base $version source (log: $log)"
    (cd "$work/src" && apt-get source -qq "qt6-base=$version") >"$log" 2>&1 ||
        { tail -n 20 "$log" >&2; fail "apt-get source qt6-base=$version did not work"; }
    local source
    source=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [ -n "$source" ] || fail "no unpacked qt6-base source in $work/src"
    [ ! -f "$source/debian/patches/series" ] || ( cd "$source" && [ -d .pc ] ) ||
        fail "Debian's patch series was not applied to $source"

    step "Qt for Windows: configuring (log: $log)"
    mkdir -p "$work/build"
    (cd "$work/build" && "$source/configure" -prefix "$prefix" "${qt_configure_options[@]}" \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >>"$log" 2>&1 ||
        { tail -n 40 "$log" >&2; fail "Qt for Windows did not configure"; }
    step "Qt for Windows: building on $jobs processors (log: $log)"
    (cd "$work/build" && cmake --build . --parallel "$jobs" && cmake --install . --prefix "$prefix.partial") >>"$log" 2>&1 ||
        { tail -n 40 "$log" >&2; fail "Qt for Windows did not build"; }
    keep_qt_notices "$work/src" "$source" "$prefix.partial"
    mv "$prefix.partial" "$prefix"
    rm -rf "$work"
}

ensure_qt() {
    qt_prefix=$(qt_cache_folder)
    if [ -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        step "Qt for Windows: cached in $qt_prefix"
        return 0
    fi
    qt_source_known || add_debian_sources
    qt_source_known ||
        fail "apt-get source cannot find qt6-base $(installed_qt_version); add a deb-src entry for its suite"
    as_root mkdir -p "$cache"
    [ -w "$cache" ] || as_root chown "$(id -u):$(id -g)" "$cache"
    # One build at a time; a second run waits and then finds the cache.
    exec 9>"$cache/qt.lock"
    flock 9
    if [ ! -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        local qt_started=$SECONDS
        build_qt "$qt_prefix"
        step "Qt for Windows: built in $((SECONDS - qt_started)) s, $(du -sh "$qt_prefix" | cut -f1) in $qt_prefix"
    fi
    flock -u 9
}

# --- GoogleTest for Windows ---------------------------------------------------

# Debian's googletest sources built with the toolchain file into
# build/windows-deps/googletest, again when the package's version changes.
ensure_googletest() {
    local prefix=$deps/googletest version
    version=$(dpkg-query -W -f='${Version}' googletest)
    if [ "$(cat "$prefix/debian-version" 2>/dev/null)" = "$version" ]; then
        return 0
    fi
    step "GoogleTest for Windows: building Debian's googletest $version"
    local log=$deps/googletest.log
    rm -rf "$prefix" "$deps/googletest-build"
    mkdir -p "$deps"
    { cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja \
          -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF &&
          cmake --build "$deps/googletest-build" --parallel "$jobs" &&
          cmake --install "$deps/googletest-build"; } >"$log" 2>&1 ||
        { tail -n 30 "$log" >&2; fail "GoogleTest for Windows did not build"; }
    echo "$version" >"$prefix/debian-version"
}

# --- The program, its tests and its artefacts ------------------------------

# Configures through the preset "windows" (CMakePresets.json: the toolchain
# file, Release with -O2, -Werror) with this machine's Qt for Windows and
# GoogleTest, and builds the program, the tests and the fuzz replays. GCC 12's
# -O3 warns wrongly about std::string copies (-Wrestrict), which -Werror would
# make an error; the preset optimises with -O2, as Debian builds its packages.
build_program() {
    step "Configuring the Windows build in $build (preset windows)"
    cmake --preset windows -DCMAKE_PREFIX_PATH="$qt_prefix;$deps/googletest" >"$build.log" 2>&1 ||
        { cat "$build.log" >&2; fail "the Windows build did not configure"; }
    step "Building for Windows on $jobs processors (log: $build.log)"
    cmake --build --preset windows --parallel "$jobs" >>"$build.log" 2>&1 ||
        { grep -E -A8 '^FAILED|error' "$build.log" | head -n 60 >&2; fail "the Windows build failed"; }
}

# Every test of the build's list under Wine; the Linux build's scripts show as
# not run (tests/windows).
run_windows_tests() {
    step "Tests under Wine"
    ctest --preset windows --parallel "$jobs" || fail "tests failed under Wine"
}

# The program's folder (the install component Windows, stripped), the portable
# zip of it and the installer, in $dist.
make_artefacts() {
    local version name
    version=$(cat "$build/windows-version.txt")
    name=Quenvara-$version
    stage=$dist/$name-win64
    step "Artefacts in $dist"
    rm -rf "$dist"
    mkdir -p "$dist"
    cmake --install "$build" --component Windows --prefix "$stage" >"$dist/install.log" 2>&1 ||
        { cat "$dist/install.log" >&2; fail "the Windows files did not install"; }
    find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$triplet-strip" --strip-unneeded {} +
    # What Windows reads from quenvara.exe: a GUI program, its icon, manifest
    # and version information.
    "$quenvara_root/tools/windows_dist.py" check-program "$stage/quenvara.exe" "$version"

    # Portable: the folder as it is, to be unpacked and started anywhere.
    zip_file=$dist/$name-win64.zip
    (cd "$dist" && zip -q -r -9 "$zip_file" "$(basename "$stage")")

    # The installer, with the lists of what it installs and records.
    setup=$dist/$name-win64-setup.exe
    "$quenvara_root/tools/windows_dist.py" installer "$stage" "$version" "$setup" --work "$dist/nsis"
    echo "   $(du -h "$setup" | cut -f1) $setup"
    echo "   $(du -h "$zip_file" | cut -f1) $zip_file"
    echo "   $(du -sh "$stage" | cut -f1) in $stage"
}

build=$quenvara_root/build/windows
deps=$quenvara_root/build/windows-deps
dist=$quenvara_root/build/windows-dist

step "Debian packages"
ensure_packages "${WINDOWS_PACKAGES[@]}"
ensure_qt
[ "$qt_only" -eq 0 ] || exit 0
ensure_googletest
build_program
[ "$run_tests" -eq 0 ] || run_windows_tests
make_artefacts
if [ "$run_tests" -eq 1 ]; then
    step "The installer end to end under Wine and Xvfb"
    "$quenvara_root/tests/e2e/windows_installer_e2e.sh" "$setup" || fail "the installer's end-to-end test failed"
    step "The installer's life cycle (upgrade, reinstall, a running program, uninstall) under Wine"
    "$quenvara_root/tests/e2e/windows_lifecycle_e2e.sh" "$setup" || fail "the installer's life-cycle test failed"
    step "The program on the screen under Wine at 96, 120, 144 and 192 DPI, and its command line"
    "$quenvara_root/tests/e2e/windows_screen_e2e.sh" "$stage" 96 120 144 192 || fail "the screen test under Wine failed"
fi
step "Windows build done"
