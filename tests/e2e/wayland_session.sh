# shellcheck shell=bash
# A Wayland compositor for the end-to-end tests, with its X11 back end inside
# the test's X server, on a socket of its own in a private runtime folder:
# weston (start_weston), or by name in $compositor one of weston, mutter
# (GNOME's), kwin (KDE's kwin_wayland) and sway (wlroots) (start_compositor).
# Sourced after session.sh; sets $weston (the compositor's pid, whichever it
# is) and $output_window (its X window, which shows its output and where keys
# for the program are sent).

: "${work:?wayland_session.sh is sourced after session.sh}"
use_own_runtime_folder
export WAYLAND_DISPLAY=quenvara-test

weston_up() { [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && [ -n "$(weston_windows)" ]; }
# Starts weston with one output of $1 x $2 and waits until it takes clients.
start_weston() {
    weston --backend=x11-backend.so --width="$1" --height="$2" --socket="$WAYLAND_DISPLAY" \
        --idle-time=0 >"$work/weston.log" 2>&1 &
    weston=$!
    wait_until 30 weston_up || { cat "$work/weston.log" >&2; fail "weston did not start"; }
    output_window=$(weston_windows | head -n 1)
    point_into_output "$1" "$2"
}
# The pointer enters the compositor's window from outside, so that it takes
# the X keyboard focus and knows where the pointer stands (weston does not
# learn of a pointer that was already there when its window appeared).
point_into_output() {
    xdotool mousemove --sync 1270 790 mousemove --sync --window "$output_window" $(($1 / 2)) $(($2 / 2))
}
# Sends keys to the compositor, which hands them to its active window.
send_keys() {
    xdotool key --clearmodifiers "$@"
}
# A picture of the compositor's output, into the file $1.
output_picture() { import -window "$output_window" "$1"; }
# Where the program's pale yellow statement shows in a picture of the output,
# as "+X +Y"; empty while it does not show.
statement_corner() {
    output_picture "$work/output.png"
    convert "$work/output.png" -fill black +opaque '#FFFFDC' -fill white -opaque '#FFFFDC' -trim \
        -format '%[fx:w > 50 ? 1 : 0] %X %Y' info: 2>/dev/null | sed -n 's/^1 //p'
}
program_window_shown() { [ -n "$(statement_corner)" ]; }

# Activates the program's window by a click on its statement (weston does not
# always give a new window the keyboard).
activate_program_window() {
    local corner
    corner=$(statement_corner)
    [ -n "$corner" ] || fail "the program's window does not show"
    local x=${corner%% *} y=${corner##* }
    xdotool mousemove --window "$output_window" $((x + 10)) $((y + 10)) \
        mousemove --window "$output_window" $((x + 20)) $((y + 20)) click 1
}
weston_windows() { xdotool search --class weston 2>/dev/null || true; }
stop_weston() {
    kill "${weston:-}" 2>/dev/null || true
    wait "${weston:-}" 2>/dev/null || true
    weston=
}

# The program each compositor runs as.
compositor_program() {
    case $1 in
    kwin) echo kwin_wayland ;;
    *) echo "$1" ;;
    esac
}
# The keys that maximise the active window under $compositor (set by the
# test), and those that
# restore it (sway tiles, and has no maximised state: its full screen stands in).
maximise_keys() {
    case ${compositor:?} in
    weston) echo super+shift+m ;;
    mutter) echo super+Up ;;
    kwin) echo super+Page_Up ;;
    sway) echo super+f ;;
    esac
}
restore_keys() {
    case $compositor in
    mutter) echo super+Down ;;
    *) maximise_keys ;;
    esac
}
# The X windows of size $1 x $2: the compositor's output.
output_windows() {
    local window
    for window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        if xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: $1x$2\$"; then
            echo "$window"
        fi
    done
}
# Whether the compositor takes clients, or has ended (no use waiting then).
compositor_up() {
    kill -0 "$weston" 2>/dev/null || return 0
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && [ -n "$(output_windows "$1" "$2")" ]
}
sway_socket() { kill -0 "$weston" 2>/dev/null && compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" >/dev/null; }
# Starts $compositor with one output of $1 x $2 and waits until it takes
# clients. Returns 1, its log in $work/<compositor>.log, when it ends or does
# not answer within a minute.
start_compositor() {
    local width=$1 height=$2 log=$work/${compositor:?}.log
    case $compositor in
    weston)
        weston --backend=x11-backend.so --width="$width" --height="$height" --socket="$WAYLAND_DISPLAY" \
            --idle-time=0 >"$log" 2>&1 &
        ;;
    mutter)
        # GNOME's compositor nested in X, its output sized by its debugging
        # variable, and without XWayland: the program runs natively.
        MUTTER_DEBUG_DUMMY_MODE_SPECS="${width}x$height" \
            mutter --nested --wayland --no-x11 --wayland-display="$WAYLAND_DISPLAY" >"$log" 2>&1 &
        ;;
    kwin)
        # /usr/bin/kwin_wayland carries a file capability that a container
        # refuses to grant; a copy has none, and keeps the name KDE's
        # libraries know it by.
        mkdir -p "$work/kwin"
        cp /usr/bin/kwin_wayland "$work/kwin/kwin_wayland"
        "$work/kwin/kwin_wayland" --x11-display "$DISPLAY" --socket "$WAYLAND_DISPLAY" \
            --width "$width" --height "$height" --no-lockscreen >"$log" 2>&1 &
        ;;
    sway)
        # wlroots' X11 back end and software renderer, under a configuration of
        # the test's own: a plain background, full screen on Super+F. sway
        # names its socket itself, in the test's runtime folder.
        printf '%s\n' "output * resolution ${width}x$height bg #336699 solid_color" \
            'bindsym Mod4+f fullscreen toggle' >"$work/sway.conf"
        rm -f "$XDG_RUNTIME_DIR"/wayland-*
        WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 \
            sway --config "$work/sway.conf" >"$log" 2>&1 &
        ;;
    *) fail "unknown compositor $compositor" ;;
    esac
    weston=$!
    if [ "$compositor" = sway ]; then
        wait_until 60 sway_socket || return 1
        WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" | head -n 1)")
    fi
    wait_until 60 compositor_up "$width" "$height" && kill -0 "$weston" 2>/dev/null || return 1
    output_window=$(output_windows "$width" "$height" | head -n 1)
    point_into_output "$width" "$height"
}
# The compositor ends with the test.
trap 'stop_weston; end_session' EXIT
