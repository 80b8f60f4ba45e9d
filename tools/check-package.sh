#!/usr/bin/env bash
# Checks the Debian package on a clean Debian release: builds it with CPack
# (unless a package is given), makes a minimal root of the release with
# debootstrap (kept in a cache folder and copied afresh for every run, so that
# each check starts clean), installs the package there with apt-get, starts the
# launcher's command under Xvfb inside the root and saves a screenshot of its
# window. Slow and needs the network and root, so it is not part of ./test.
#   tools/check-package.sh [12|13|bookworm|trixie] [package.deb]
# The release is by default the one this machine runs (/etc/os-release); a
# package built here is only checked on that release, since its dependencies
# are those of the release it was built on.
# Environment: QUENVARA_ROOTS and QUENVARA_MIRROR (tools/roots.sh);
# QUENVARA_CHECK_DIR (default build/package-check), where the logs and the
# screenshot go.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "check-package.sh needs root (debootstrap, chroot)" >&2; exit 1; }

here=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
release=$here deb=
for arg in "$@"; do
    case $arg in
    12 | bookworm) release=bookworm ;;
    13 | trixie) release=trixie ;;
    *.deb) deb=$arg ;;
    *) echo "usage: tools/check-package.sh [12|13|bookworm|trixie] [package.deb]" >&2; exit 2 ;;
    esac
done
case $release in
bookworm | trixie) ;;
*) echo "this machine runs '$here'; name the release to check (12 or 13) and give its package" >&2; exit 2 ;;
esac

source tools/packages.sh
ensure_packages dpkg-dev file debootstrap imagemagick
if [ -z "$deb" ]; then
    [ "$release" = "$here" ] ||
        { echo "a package built on $here is not one of $release; build it there and give it as an argument" >&2; exit 2; }
    deb=$(tools/package.sh | tail -n 1)
fi
deb=$(realpath "$deb")
shots=$(realpath -m "${QUENVARA_CHECK_DIR:-build/package-check}")
mkdir -p "$shots"

source tools/roots.sh
base=$(cached_root "$release" "$shots/debootstrap.log")
open_fresh_root "$base" "package-$release"
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

echo "Installing $(basename "$deb") with apt-get in a clean $release root"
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
# Drawn once the program has used no processor time for a quarter of a second.
ticks() { cut -d ' ' -f 14,15 "/proc/$app/stat"; }
tries=0
until [ "$(ticks; sleep 0.25)" = "$(ticks)" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 240 ] || { echo "FAIL: the program did not go idle" >&2; exit 1; }
done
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
