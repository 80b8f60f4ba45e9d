#!/usr/bin/env bash
# Screenshots of the main window at 100 %, 125 %, 150 % and 200 % scale
# (QT_SCALE_FACTOR), as on screens of rising density, and one under a dark
# palette: builds the program and its window tests, starts the program under
# Xvfb with a window manager at each scale and saves the window as
# docs/window-scale-<percent>.png; then runs the window's contrast test on Qt's
# offscreen platform (a 1280 x 800 screen), which keeps the window as it
# measured it under a dark Fusion palette in docs/window-dark.png.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$quenvara_root"
if ! in_own_xvfb; then
    ensure_packages "${TEST_PACKAGES[@]}"
    cmake --preset release >/dev/null
    cmake --build --preset release
    cmake --preset test >/dev/null
    cmake --build --preset test --target form_test
    mkdir -p docs
    # A screen that holds the window at 200 % with its frame.
    run_under_xvfb 2200x1400 -- "$@"
fi

program=$PWD/build/release/app/quenvara
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "${app:-}" "$wm" 2>/dev/null || true; rm -f "${screen:-}"' EXIT
wait_for 60 "the window manager starting" window_manager_ready
for scale in 1 1.25 1.5 2; do
    percent=$(awk -v s="$scale" 'BEGIN { printf "%d", s * 100 }')
    QT_SCALE_FACTOR=$scale "$program" >/dev/null 2>&1 &
    app=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quenvara$' | head -n 1)
    # Placed with its frame and drawn once the program has gone idle.
    wait_for_idle 60 "$app" "showing the window at scale $scale"
    import -window "$window" "docs/window-scale-$percent.png"
    echo "docs/window-scale-$percent.png: $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p') device pixels"
    kill "$app"
    wait "$app" 2>/dev/null || true
done

use_sanitizer_options qt
screen=$(mktemp --suffix=.json)
echo '{"screens":[{"name":"shot","x":0,"y":0,"width":1280,"height":800,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' >"$screen"
QUENVARA_SCREENSHOTS=$PWD/docs QT_QPA_PLATFORM="offscreen:configfile=$screen" build/test/tests/form_test \
    --gtest_filter='Form1Test.EveryTextReadsAgainstItsBackgroundUnderTheDefaultAndADarkPalette' >/dev/null
echo "docs/window-dark.png: the window under a dark Fusion palette"
