# shellcheck shell=bash
# Debian packages the project needs, and a function that installs the missing
# ones (as root, or through sudo). Sourced by tools/common.sh and
# tools/check-package.sh.
#
# An entry "a|b" is met by whichever of its names is installed; when none is,
# the first one the package lists offer is installed. "@clang@" in a name
# stands for the major version of clang: the installed one, else the one
# apt-get would install. Releases differ in such names (Debian 12 and 13 ship
# clang 14 and 19, each with its own versioned runtime package).

# To build and start the program.
RUN_PACKAGES=(g++ cmake ninja-build qt6-base-dev fonts-liberation fonts-dejavu-core fontconfig)
# To build and run every test, the window's end-to-end tests included.
# shellcheck disable=SC2034 # read by the scripts that source this file
TEST_PACKAGES=("${RUN_PACKAGES[@]}" googletest libgtest-dev libbenchmark-dev
               xvfb xauth xdotool openbox x11-utils imagemagick
               desktop-file-utils appstream dpkg-dev file dbus-daemon at-spi2-core python3-pyatspi
               clang llvm "libclang-rt-dev|libclang-rt-@clang@-dev" strace lintian mandoc xclip
               clang-format clang-tidy shellcheck weston qt6-wayland
               pkgconf) # pkgconf: the engines' consumer tests also build with plain $(pkg-config ...)
# The desktops' compositors, for the window's end-to-end tests under GNOME's,
# KDE's and wlroots' (tests/e2e/desktops_e2e.sh); for the tests only.
DESKTOP_TEST_PACKAGES=(mutter kwin-wayland sway)
TEST_PACKAGES+=("${DESKTOP_TEST_PACKAGES[@]}")
# The prime benchmarks' reference (primesieve on one thread); not a dependency
# of the engines.
TEST_PACKAGES+=(libprimesieve-dev)
# To make the Debian package (CPack reads the program's library dependencies
# with dpkg-shlibdeps, which needs file).
# shellcheck disable=SC2034 # read by the scripts that source this file
PACKAGE_PACKAGES=("${RUN_PACKAGES[@]}" dpkg-dev file)
# To cross-build the program for Windows, test it under Wine and make its
# installer (tools/windows.sh). Qt for Windows is built from Debian's qt6-base
# source package, which dpkg-dev's dpkg-source unpacks; googletest's sources
# are built for Windows too.
# shellcheck disable=SC2034 # read by the scripts that source this file
WINDOWS_PACKAGES=(cmake ninja-build qt6-base-dev dpkg-dev g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
                  wine wine64 fonts-wine fonts-liberation fonts-dejavu-core googletest nsis zip unzip
                  xvfb xauth xdotool openbox x11-utils imagemagick "libclang-rt-dev|libclang-rt-@clang@-dev")
# The Windows program's screenshots under Wine maximise its window (windows_screen_e2e.sh).
WINDOWS_PACKAGES+=(wmctrl)

# The deb-src entries for the Debian archives that the package lists use, the
# same URIs and suites: from the one-line file $1 and the *.list files of the
# folder $2, one-line entries into the file $3; from its *.sources files,
# deb822 stanzas into the file $4. The entries made here before
# (quenvara-deb-src.*) are not read again.
#   debian_source_entries <sources.list> <sources.list.d> <one-line out> <deb822 out>
debian_source_entries() {
    local list
    for list in "$1" "$2"/*.list; do
        [ ! -f "$list" ] || [ "$list" = "$2/quenvara-deb-src.list" ] || { cat "$list"; echo; }
    done | sed -n 's/^[[:space:]]*deb\([[:space:]].*debian.*\)$/deb-src\1/p' | sort -u >"$3"
    # A blank line after each file, ended or not by a newline, so that the
    # last stanza of one and the first of the next stay apart.
    local sources
    for sources in "$2"/*.sources; do
        [ ! -f "$sources" ] || [ "$sources" = "$2/quenvara-deb-src.sources" ] || { cat "$sources"; printf '\n\n'; }
    done |
        awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)URIs:[^\n]*debian/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' >"$4"
}

package_installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

# The version apt-get would install, or "(none)"; empty for a name the package
# lists do not know.
package_candidate() {
    apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: *//p'
}

# The major version of clang as installed, or as the package lists would
# install it ("1:19.0-63" gives 19); empty when neither is known.
clang_major_version() {
    local version
    version=$(dpkg-query -W -f='${Version}' clang 2>/dev/null) && package_installed clang ||
        version=$(package_candidate clang)
    version=${version#*:}
    version=${version%%[!0-9]*}
    echo "$version"
}

# Prints an entry's names one per line, with @clang@ replaced; a name whose
# version is unknown is left out.
package_alternatives() {
    local name clang='' names
    IFS='|' read -ra names <<<"$1"
    for name in "${names[@]}"; do
        if [[ $name == *@clang@* ]]; then
            [ -n "$clang" ] || clang=$(clang_major_version)
            [ -n "$clang" ] || continue
            name=${name//@clang@/$clang}
        fi
        echo "$name"
    done
}

# The installed name of an entry, if any.
installed_alternative() {
    local name
    for name in $(package_alternatives "$1"); do
        package_installed "$name" && { echo "$name"; return 0; }
    done
    return 1
}

# The first name of an entry that the package lists can install.
available_alternative() {
    local name
    for name in $(package_alternatives "$1"); do
        case $(package_candidate "$name") in
        '' | '(none)') ;;
        *) echo "$name"; return 0 ;;
        esac
    done
    return 1
}

ensure_packages() {
    local missing=() entry name
    for entry in "$@"; do
        installed_alternative "$entry" >/dev/null || missing+=("$entry")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "These Debian packages are missing and installing them needs root or sudo: ${missing[*]}" >&2
            return 1
        fi
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    local chosen=()
    for entry in "${missing[@]}"; do
        if [[ $entry != *'|'* && $entry != *@* ]]; then
            chosen+=("$entry")
        elif name=$(available_alternative "$entry"); then
            chosen+=("$name")
        else
            echo "None of these Debian packages can be installed from the package lists:" \
                 "$(package_alternatives "$entry" | paste -sd ' ')" >&2
            return 1
        fi
    done
    echo "Installing missing packages: ${chosen[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${chosen[@]}"
}
