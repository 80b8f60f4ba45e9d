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

# Whether the window's frame lies inside the screen and, for "design", the
# window has the designed size (with "placed", at the designed place), or for
# "fill" covers the screen; sets $why when not, and the frame's $left, $top,
# $width and $height. Reads $screen, $sw, $sh, $scale, $expect and $place.
placed_as_expected() {
    local extents client_w client_h designed_w designed_h
    extents=$(xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null)
    [[ $extents == *=* ]] || { why="$screen at scale $scale: the window manager has not set the frame"; return 1; }
    read -r left top width height client_w client_h <<<"$(frame_of "$main")"
    if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ $((left + width)) -gt "$sw" ] || [ $((top + height)) -gt "$sh" ]; then
        why="$screen at scale $scale: the frame ${width}x${height} at $left,$top is not inside the screen"
        return 1
    fi
    designed_w=$(awk -v s="$scale" 'BEGIN { printf "%d", 827 * s + 0.5 }')
    designed_h=$(awk -v s="$scale" 'BEGIN { printf "%d", 489 * s + 0.5 }')
    if [ "$expect" = design ]; then
        if [ $((client_w - designed_w)) -lt -2 ] || [ $((client_w - designed_w)) -gt 2 ] ||
            [ $((client_h - designed_h)) -lt -2 ] || [ $((client_h - designed_h)) -gt 2 ]; then
            why="$screen at scale $scale: client ${client_w}x$client_h, designed ${designed_w}x$designed_h"
            return 1
        fi
        # At the designed place where the designed frame fits there.
        if [ "$place" = placed ] &&
            { [ "$left" -ne "$(awk -v s="$scale" 'BEGIN { printf "%d", 254 * s + 0.5 }')" ] ||
                [ "$top" -ne "$(awk -v s="$scale" 'BEGIN { printf "%d", 140 * s + 0.5 }')" ]; }; then
            why="$screen at scale $scale: the frame is at $left,$top, not at the designed place"
            return 1
        fi
    # Within the rounding of a fractional scale.
    elif [ "$width" -lt $((sw - 5)) ] || [ "$height" -lt $((sh - 5)) ]; then
        why="$screen at scale $scale: the window does not take the screen (${width}x$height)"
        return 1
    fi
}

# Screen, scale, and what is expected: "design" (the designed size; with
# "placed", at the designed place) or "fill" (the whole screen).
check_screen() {
    screen=$1 scale=$2 expect=$3 place=${4:-}
    IFS=x read -r sw sh <<<"$screen"
    start_xvfb "$screen"
    start_window_manager
    QT_SCALE_FACTOR=$scale "$program" >"$work/out.log" 2>&1 &
    app=$!
    find_main_window 60
    # The window is placed again once the window manager's frame is known: the
    # check waits until the frame is known and the place is as expected, and
    # holds it to that once the program has gone idle.
    wait_for 60 "$screen at scale $scale: the window placed as expected" placed_as_expected
    wait_for_idle 60 "$app_pid" "placing the window"
    placed_as_expected || fail "$why"
    echo "$screen at $scale: frame ${width}x${height} at $left,$top"
    kill "$app" "$wm" 2>/dev/null || true
    wait "$app" "$wm" 2>/dev/null || true
    app='' wm=''
    stop_xvfb
}

check_screen 1600x1000 1 design placed
check_screen 1024x600 1 design
check_screen 1600x1000 1.5 design
check_screen 1280x720 1.5 fill
echo "screens end-to-end: passed"
