#!/usr/bin/env bash
# Checks the Debian package on a clean Debian 12: builds it with CPack, makes a
# minimal bookworm root with debootstrap (kept in a cache folder and copied
# afresh for every run, so that each check starts clean), installs the package
# there with apt-get, starts the launcher's command under Xvfb inside the root
# and saves a screenshot of its window. Slow and needs the network and root, so
# it is not part of ./test.
#   tools/check-package.sh [package.deb]
# Environment: QUENVARA_BASE_ROOT (default /var/tmp/quenvara-bookworm), the
# cached root; QUENVARA_MIRROR (default http://deb.debian.org/debian).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "check-package.sh needs root (debootstrap, chroot)" >&2; exit 1; }
source tools/packages.sh
ensure_packages "${RUN_PACKAGES[@]}" dpkg-dev file debootstrap

deb=${1:-}
if [ -z "$deb" ]; then
    cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENVARA_BUILD_TESTS=OFF >/dev/null
    cmake --build build/package
    (cd build/package && cpack -G DEB >/dev/null)
    deb=$(ls build/package/quenvara_*.deb | head -n 1)
fi
deb=$(realpath "$deb")
shots=$PWD/build/package-check
mkdir -p "$shots"

base=${QUENVARA_BASE_ROOT:-/var/tmp/quenvara-bookworm}
mirror=${QUENVARA_MIRROR:-http://deb.debian.org/debian}
if [ ! -x "$base/usr/bin/apt-get" ]; then
    echo "Making a minimal Debian 12 root in $base (once)"
    debootstrap --variant=minbase bookworm "$base" "$mirror" >"$shots/debootstrap.log" 2>&1 ||
        { tail -n 20 "$shots/debootstrap.log" >&2; exit 1; }
fi

root=$(mktemp -d /var/tmp/quenvara-check.XXXXXX)
cleanup() {
    for m in dev/pts dev proc sys; do umount "$root/$m" 2>/dev/null || true; done
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT
cp -a "$base/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

echo "Installing $(basename "$deb") with apt-get in the clean root"
in_root apt-get update -qq
# What apt-get pulls in for the package alone, as a fresh machine would.
in_root apt-get install -y -qq --no-install-recommends "$package" >"$shots/apt-install.log" 2>&1 ||
    { tail -n 30 "$shots/apt-install.log" >&2; exit 1; }
grep -c '^Setting up ' "$shots/apt-install.log" | xargs echo "packages set up:"
in_root dpkg -s quenvara | grep -E '^(Status|Version):'

# Only for the check itself: a virtual display and tools to see the window.
in_root apt-get install -y -qq --no-install-recommends xvfb xauth xdotool x11-apps >"$shots/apt-tools.log" 2>&1 ||
    { tail -n 30 "$shots/apt-tools.log" >&2; exit 1; }

cat >"$root/tmp/start.sh" <<'INNER'
#!/bin/sh
# Starts the launcher's command, waits for the window, saves the screen.
set -eu
command=$(sed -n 's/^Exec=//p' /usr/share/applications/net.quenvara.Quenvara.desktop)
echo "launcher command: $command"
$command >/tmp/quenvara.log 2>&1 &
app=$!
if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quenvara$' | head -n 1); then
    cat /tmp/quenvara.log >&2
    echo "FAIL: no Quenvara window" >&2
    exit 1
fi
sleep 1
xwd -root -silent -out /tmp/screen.xwd
xdotool getwindowgeometry "$window"
kill -0 "$app" || { echo "FAIL: the program is not running" >&2; exit 1; }
kill "$app"
wait "$app" 2>/dev/null || true
INNER
chmod +x "$root/tmp/start.sh"
in_root xvfb-run -a -s "-screen 0 1280x800x24" /tmp/start.sh
convert "xwd:$root/tmp/screen.xwd" "$shots/window-in-clean-root.png"
echo "package check: passed; screenshot in $shots/window-in-clean-root.png"
