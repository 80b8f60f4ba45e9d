#!/usr/bin/env bash
# Runs a Windows program under Wine; the cross build's CMake emulator
# (cmake/toolchains/mingw-w64-x86_64.cmake), so that CTest, the test discovery
# and the scripts start every Windows test through it.
#   tools/wine-run.sh [--path <folder>]... <program.exe> [arguments...]
# Each --path folder (Qt's bin/, for example) is searched for DLLs, after the
# MinGW runtime's folders. The Wine prefix is the project's own,
# build/wine-prefix, or $QUENVARA_WINEPREFIX; it is made on first use. The
# QT_* variables reach the program (Wine itself drops them), and Qt's
# offscreen platform reads its fonts, Liberation and DejaVu, from one folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")

dll_folders=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
while [ "${1:-}" = --path ]; do
    dll_folders+=("$2")
    shift 2
done
[ $# -gt 0 ] || { echo "usage: tools/wine-run.sh [--path <folder>]... <program.exe> [arguments...]" >&2; exit 2; }

# A Unix path as Wine's drive Z: names it.
windows_path() {
    local path
    path=$(realpath -m "$1")
    path=${path//\//\\}
    echo "Z:$path"
}

wine=
for candidate in /usr/lib/wine/wine64 /usr/lib/wine/wine; do
    [ -x "$candidate" ] && { wine=$candidate; break; }
done
[ -n "$wine" ] || wine=$(command -v wine64 || command -v wine) ||
    { echo "tools/wine-run.sh: Wine is not installed (packages wine, wine64)" >&2; exit 127; }

export WINEPREFIX=${QUENVARA_WINEPREFIX:-$root/build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko download offered while the prefix is made, and no menu
# entries or file associations written into the Linux desktop for what is
# installed in the prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
launcher=$WINEPREFIX/quenvara-launch.exe
fonts=$WINEPREFIX/drive_c/quenvara-fonts

# The prefix with its fonts, and the launcher, each made once and the
# launcher again when its source changes; runs side by side wait for the
# first.
prefix_ready() { [ -f "$WINEPREFIX/.quenvara-ready" ]; }
launcher_ready() { [ -f "$launcher" ] && [ ! "$here/wine-launch.c" -nt "$launcher" ]; }
if ! prefix_ready || ! launcher_ready; then
    mkdir -p "$WINEPREFIX"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    if ! prefix_ready; then
        env -u DISPLAY -u WAYLAND_DISPLAY "$wine" wineboot --init >/dev/null 2>&1
        "${wine%/*}/wineserver" -w 2>/dev/null || wineserver -w 2>/dev/null || true
        mkdir -p "$fonts"
        for font in /usr/share/fonts/truetype/liberation/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf; do
            [ -f "$font" ] || continue
            ln -sf "$font" "$fonts/"
            ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
        done
        touch "$WINEPREFIX/.quenvara-ready"
    fi
    if ! launcher_ready; then
        x86_64-w64-mingw32-gcc-posix -O2 -Wall -Wextra -Werror -o "$launcher.new" "$here/wine-launch.c"
        mv "$launcher.new" "$launcher"
    fi
    flock -u 9
    exec 9>&-
fi

winepath=
for folder in "${dll_folders[@]}"; do
    [ -d "$folder" ] && winepath+="${winepath:+;}$(windows_path "$folder")"
done
export WINEPATH="$winepath${WINEPATH:+;$WINEPATH}"
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-$(windows_path "$fonts")}
for name in $(compgen -e); do
    [[ $name != QT_* ]] || export "QUENVARA_WINE_SET_$name=${!name}"
done

program=$1
shift
[[ $program == */* ]] && program=$(windows_path "$program")
exec "$wine" "$launcher" "$program" "$@"
