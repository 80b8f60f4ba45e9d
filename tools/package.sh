#!/usr/bin/env bash
# Makes the Debian packages (the "package" workflow of CMakePresets.json),
#   build/package/quenvara-dev_<version>_<architecture>.deb  the engines' development files
#   build/package/quenvara_<version>_<architecture>.deb      the program
# and prints their paths, the program's last. install installs the program's
# package with apt-get, remove removes it and quenvara-dev if that is
# installed, as root or through sudo.
#   tools/package.sh [install | remove]
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$quenvara_root"
action=${1:-}
case $action in
"" | install) ;;
remove)
    packages=(quenvara)
    if [ "$(dpkg-query -W -f '${db:Status-Status}' quenvara-dev 2>/dev/null)" = installed ]; then
        packages+=(quenvara-dev)
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y "${packages[@]}"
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
arch=$(dpkg --print-architecture)
dev=build/package/quenvara-dev_${version}_${arch}.deb
deb=build/package/quenvara_${version}_${arch}.deb
for file in "$dev" "$deb"; do
    [ -f "$file" ] || fail "cpack made no $file"
    echo "$file"
done
if [ "$action" = install ]; then
    # apt-get takes a package file by its path (./ or /) and pulls in what it needs.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "$PWD/$deb"
fi
