#!/usr/bin/env bash
# End-to-end test of the window through Qt's AT-SPI bridge, the way screen
# readers reach it: starts a session bus and the accessibility bus under Xvfb,
# runs the real program with accessibility on, and reads and works its controls
# with atspi_check.py.
#   accessibility_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
accessible=1
source "$here/session.sh"
# An X server of its own, on a display number it picks.
start_xvfb 1280x800
start_accessibility_bus
"$program" >"$work/out.log" 2>&1 &
app=$!
# The system's Python, which has the AT-SPI bindings.
if ! /usr/bin/python3 "$here/atspi_check.py"; then
    cat "$work/out.log" >&2
    exit 1
fi
kill -0 "$app" || { cat "$work/out.log" >&2; echo "FAIL: the program ended" >&2; exit 1; }
