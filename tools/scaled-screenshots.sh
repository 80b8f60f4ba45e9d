#!/usr/bin/env bash
# Screenshots of the main window at 100 %, 150 % and 200 % scale
# (QT_SCALE_FACTOR), as on screens of rising density: builds the program, starts
# it under Xvfb with a window manager at each scale and saves the window as
# docs/window-scale-<percent>.png.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$quenvara_root"
if ! in_own_xvfb; then
    ensure_packages "${TEST_PACKAGES[@]}"
    cmake --preset release >/dev/null
    cmake --build --preset release
    mkdir -p docs
    # A screen that holds the window at 200 % with its frame.
    run_under_xvfb 2200x1400x24 -- "$@"
fi

program=$PWD/build/release/app/quenvara
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "${app:-}" "$wm" 2>/dev/null || true' EXIT
sleep 0.5
for scale in 1 1.5 2; do
    percent=$(awk -v s="$scale" 'BEGIN { printf "%d", s * 100 }')
    QT_SCALE_FACTOR=$scale "$program" >/dev/null 2>&1 &
    app=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quenvara$' | head -n 1)
    sleep 1
    import -window "$window" "docs/window-scale-$percent.png"
    echo "docs/window-scale-$percent.png: $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p') device pixels"
    kill "$app"
    wait "$app" 2>/dev/null || true
done
