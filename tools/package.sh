#!/usr/bin/env bash
# Makes the Debian package, build/package/quenvara_<version>_<architecture>.deb
# (the "package" workflow of CMakePresets.json), and installs or removes it
# with apt-get, as root or through sudo.
#   tools/package.sh [install | remove]
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$quenvara_root"
action=${1:-}
case $action in
"" | install) ;;
remove)
    as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y quenvara
    exit
    ;;
*)
    echo "usage: $0 [install | remove]" >&2
    exit 2
    ;;
esac

ensure_packages "${PACKAGE_PACKAGES[@]}"
mkdir -p build
cmake --workflow --preset package >build/package.log 2>&1 || { cat build/package.log >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
deb=build/package/quenvara_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack made no $deb"
echo "$deb"
if [ "$action" = install ]; then
    # apt-get takes a package file by its path (./ or /) and pulls in what it needs.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "$PWD/$deb"
fi
