# shellcheck shell=bash
# Fresh minimal Debian roots for the release and package checks, sourced by
# tools/check-release.sh and tools/check-package.sh (root only). A release's
# root is made once with debootstrap (minbase) and kept in a cache folder;
# each check works in a copy of it, with the kernel's file systems mounted,
# and takes the copy down when the script exits.
# Environment: QUENVARA_ROOTS (default /var/cache/quenvara/roots), the cached
# roots, one folder per codename; QUENVARA_MIRROR (default
# http://deb.debian.org/debian).

roots_folder=${QUENVARA_ROOTS:-/var/cache/quenvara/roots}

# Makes the cached root of a release unless it is there, writing
# debootstrap's output to a log; prints the root's folder.
#   cached_root <codename> <log>
cached_root() {
    local codename=$1 log=$2 base=$roots_folder/$1
    if [ ! -x "$base/usr/bin/apt-get" ]; then
        echo "Making a minimal $codename root in $base (once)" >&2
        mkdir -p "$roots_folder"
        rm -rf --one-file-system "$base.partial"
        debootstrap --variant=minbase "$codename" "$base.partial" \
            "${QUENVARA_MIRROR:-http://deb.debian.org/debian}" >"$log" 2>&1 ||
            { tail -n 20 "$log" >&2; return 1; }
        mv "$base.partial" "$base"
    fi
    echo "$base"
}

# Copies a cached root to a new folder under /var/tmp, sets $root to it and
# mounts /proc, /sys, /dev, /dev/pts and a /dev/shm of its own there, and, when
# given, a folder of downloaded packages as its apt archives, so that only the
# install is repeated between checks. The copy is taken down when the script
# exits.
#   open_fresh_root <cached root> <name> [archives folder]
open_fresh_root() {
    local base=$1 name=$2 archives=${3:-}
    root=$(mktemp -d "/var/tmp/quenvara-$name.XXXXXX")
    root_mounts=(proc sys dev dev/pts dev/shm)
    trap close_root EXIT
    cp -a "$base/." "$root/"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    if [ -n "$archives" ]; then
        mkdir -p "$archives/partial"
        mount --bind "$archives" "$root/var/cache/apt/archives"
        root_mounts+=(var/cache/apt/archives)
    fi
}

# Ends what still runs inside the root (a bus or a display a test left
# behind), so that its mounts can be taken down.
stop_root_processes() {
    local signal proc pids
    for signal in TERM KILL; do
        pids=()
        for proc in /proc/[0-9]*; do
            [ "$(readlink "$proc/root" 2>/dev/null)" != "$root" ] || pids+=("${proc#/proc/}")
        done
        [ ${#pids[@]} -gt 0 ] || return 0
        kill -s "$signal" "${pids[@]}" 2>/dev/null || true
        sleep 1
    done
}

# Takes the copy down: its processes, its mounts in the reverse order, its
# files (never across a mount that is still there).
close_root() {
    local i
    [ -n "${root:-}" ] || return 0
    stop_root_processes
    for ((i = ${#root_mounts[@]} - 1; i >= 0; i--)); do
        umount "$root/${root_mounts[i]}" 2>/dev/null || true
    done
    rm -rf --one-file-system "$root"
}
