# Debian packages the project needs, and a function that installs the missing
# ones (as root, or through sudo). Sourced by ./run and ./test.

# To build and start the program.
RUN_PACKAGES=(g++ cmake ninja-build qt6-base-dev fonts-liberation fonts-dejavu-core fontconfig)
# To build and run every test, the window's end-to-end tests included.
TEST_PACKAGES=("${RUN_PACKAGES[@]}" googletest libgtest-dev libbenchmark-dev
               xvfb xauth xdotool openbox x11-utils imagemagick
               desktop-file-utils appstream dpkg-dev file dbus-daemon at-spi2-core python3-pyatspi
               clang libclang-rt-14-dev strace xclip)

ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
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
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
