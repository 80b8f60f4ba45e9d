#!/usr/bin/env bash
# End-to-end test of the window's place on real screens: the program under an
# X server of each size, at scale 1 and 1.5 (QT_SCALE_FACTOR), with a window
# manager drawing frames. The frame must lie inside the screen; where the
# designed size fits (827 x 489 logical pixels at 254, 140) the window keeps
# it, else it covers the screen.
#   screens_e2e.sh <path to quenvara>
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

# Frame of window $1 as "left top width height" in device pixels: the client
# area as the X server places it, grown by the frame the window manager drew.
frame_of() {
    local info x y w h extents l r t b
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b)) $w $h"
}

# Screen, scale, and what is expected: "design" (the designed size; with
# "placed", at the designed place) or "fill" (the whole screen).
check_screen() {
    local screen=$1 scale=$2 expect=$3 place=${4:-} sw sh
    IFS=x read -r sw sh <<<"$screen"
    start_xvfb "$screen"
    start_window_manager
    QT_SCALE_FACTOR=$scale "$program" >"$work/out.log" 2>&1 &
    app=$!
    find_main_window 60
    # The window is placed again once the window manager's frame is known.
    sleep 2
    local left top width height client_w client_h
    read -r left top width height client_w client_h <<<"$(frame_of "$main")"
    echo "$screen at $scale: frame ${width}x${height} at $left,$top"
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + width)) -le "$sw" ] && [ $((top + height)) -le "$sh" ] ||
        fail "$screen at scale $scale: the frame ${width}x${height} at $left,$top is not inside the screen"
    local designed_w designed_h
    designed_w=$(awk -v s="$scale" 'BEGIN { printf "%d", 827 * s + 0.5 }')
    designed_h=$(awk -v s="$scale" 'BEGIN { printf "%d", 489 * s + 0.5 }')
    if [ "$expect" = design ]; then
        [ $((client_w - designed_w)) -ge -2 ] && [ $((client_w - designed_w)) -le 2 ] &&
            [ $((client_h - designed_h)) -ge -2 ] && [ $((client_h - designed_h)) -le 2 ] ||
            fail "$screen at scale $scale: client ${client_w}x$client_h, designed ${designed_w}x$designed_h"
        # At the designed place where the designed frame fits there.
        if [ "$place" = placed ]; then
            [ "$left" -eq "$(awk -v s="$scale" 'BEGIN { printf "%d", 254 * s + 0.5 }')" ] &&
                [ "$top" -eq "$(awk -v s="$scale" 'BEGIN { printf "%d", 140 * s + 0.5 }')" ] ||
                fail "$screen at scale $scale: the frame is at $left,$top, not at the designed place"
        fi
    else
        # Within the rounding of a fractional scale.
        [ "$width" -ge $((sw - 5)) ] && [ "$height" -ge $((sh - 5)) ] ||
            fail "$screen at scale $scale: the window does not take the screen (${width}x$height)"
    fi
    kill "$app" "$wm" 2>/dev/null || true
    wait "$app" "$wm" 2>/dev/null || true
    app= wm=
    stop_xvfb
}

check_screen 1600x1000 1 design placed
check_screen 1024x600 1 design
check_screen 1600x1000 1.5 design
check_screen 1280x720 1.5 fill
echo "screens end-to-end: passed"
