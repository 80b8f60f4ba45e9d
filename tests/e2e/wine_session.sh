# shellcheck shell=bash
# What the end-to-end tests of the Windows program under plain Wine share,
# sourced after session.sh: a fresh Wine prefix in $work/prefix with nothing
# of this machine on the DLL path (WINEPATH unset), as a user's machine has
# it, and the Wine server taken down at exit.

: "${work:?wine_session.sh is sourced after session.sh}"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Mono or Gecko download, no menu entries written for the Linux desktop.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset WINEPATH
# Wine writes what reg prints, and names files, in the locale's encoding:
# UTF-8, for folders' names with letters beyond ASCII.
export LC_ALL=C.UTF-8
trap '"$wineserver" -k 2>/dev/null || true; end_session' EXIT

# Waits until no program of the prefix runs any more.
prefix_idle() { timeout "$1" "$wineserver" -w; }
# Makes the prefix, without a display.
make_prefix() {
    env -u DISPLAY "$wine" wineboot --init >/dev/null 2>&1 || fail "no Wine prefix could be made"
    prefix_idle 120 || fail "the new Wine prefix did not settle within two minutes"
}
