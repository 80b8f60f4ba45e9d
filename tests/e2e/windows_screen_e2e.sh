#!/usr/bin/env bash
# The Windows program on the screen under plain Wine, in a fresh prefix on
# Xvfb, at each DPI given (HKCU\Control Panel\Desktop LogPixels; 96 and 144
# unless others are named): screenshots of the window, as the X server shows
# it, with the statement area focused, with no area focused, and with the
# summary and the listing area each focused, and of the maximised window;
# in each, every text area shows all four sides of its frame
# (windows_frames.py), and the maximised window's last rows on the screen are
# not black. Then the command line as a Windows user meets it: --version and
# /? on a redirected standard output, a file named on the command line (the
# window opens all the same), and a refused argument in a message box when
# there is no console, as from Explorer. The screenshots are kept in
# $QUENVARA_SHOTS when it is set.
#   windows_screen_e2e.sh <the program's folder, Quenvara-<version>-win64> [DPI...]
set -euo pipefail
stage=$(realpath "$1")
shift
dpis=("$@")
[ ${#dpis[@]} -gt 0 ] || dpis=(96 144)
here=$(cd "$(dirname "$0")" && pwd)
# $work, the X server, the window manager and the windows' helpers.
source "$here/session.sh"
# $wine, $wineserver, the fresh prefix.
source "$here/wine_session.sh"
[ -f "$stage/quenvara.exe" ] || fail "no quenvara.exe in $stage"
frames=$here/windows_frames.py
# The screenshots stay in $QUENVARA_SHOTS when it names a folder.
shots=${QUENVARA_SHOTS:-$work}
mkdir -p "$shots"

# Room for the window as designed at 192 DPI (1042 x 648 at 120).
start_xvfb 2400x1500
start_window_manager
make_prefix
cp -r "$stage" "$WINEPREFIX/drive_c/Quenvara"
program='C:\Quenvara\quenvara.exe'

press() { xdotool windowfocus --sync "$main" key --clearmodifiers "$@" 2>/dev/null; }
# Starts the program, waits for its window and for it to be idle.
start_program() {
    "$wine" "$program" "$@" >"$work/program.log" 2>&1 &
    app=$!
    wait_until 90 window_shown || { cat "$work/program.log" >&2; fail "the program showed no window"; }
    main=$(windows | head -n 1)
    wait_for_idle 60 "$app" "the program starting"
}
quit_program() {
    press ctrl+q
    wait_for 30 "the program ending on Ctrl+Q" process_ended "$app"
    local status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
# A screenshot of the window once it is idle, checked.
check_frames() {
    wait_for_idle 30 "$app" "the program repainting"
    import -window "$main" "$shots/$1.png"
    convert "$shots/$1.png" "ppm:$work/$1.ppm"
    python3 "$frames" frames "$work/$1.ppm" "$1" || fail "$1: frames missing (picture: $shots/$1.png)"
}
# The window's place and size: sets Y, WIDTH and HEIGHT (and X, SCREEN).
window_geometry() {
    Y='' WIDTH='' HEIGHT=''
    eval "$(xdotool getwindowgeometry --shell "$main")"
}
window_width() { window_geometry && echo "$WIDTH"; }
maximised() { [ "$(window_width)" -ge 2390 ]; }

for dpi in "${dpis[@]}"; do
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
        fail "LogPixels could not be set"
    "$wineserver" -w
    start_program
    # The tab order: the statement area, the two buttons, the summary area,
    # the listing area.
    check_frames "$dpi-dpi-statement-focused"
    press Tab
    check_frames "$dpi-dpi-none-focused"
    press Tab Tab
    check_frames "$dpi-dpi-summary-focused"
    press Tab
    check_frames "$dpi-dpi-listing-focused"
    # Maximised, as the title bar's button does it.
    wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz || fail "the window could not be maximised"
    wait_for 30 "the window maximised at $dpi DPI" maximised
    check_frames "$dpi-dpi-maximised"
    window_geometry
    import -window root "$shots/$dpi-dpi-screen.png"
    convert "$shots/$dpi-dpi-screen.png" "ppm:$work/$dpi-screen.ppm"
    python3 "$frames" bottom "$work/$dpi-screen.ppm" $((Y + HEIGHT - 8)) 8 "$dpi DPI, maximised" ||
        fail "black rows at the bottom of the maximised window"
    quit_program
done

# The command line. On a pipe, as from a script.
version=$(basename "$stage")
version=${version#Quenvara-}
version=${version%-win64}
[ "$("$wine" "$program" --version | tr -d '\r')" = "quenvara $version" ] ||
    fail "--version does not print quenvara $version"
usage=$("$wine" "$program" '/?' | tr -d '\r')
[[ $usage == "Usage: quenvara"* && $usage == *"/?"* ]] || fail "/? does not print the usage text: $usage"
for absent in -platform xvfb-run 'quenvara(1)'; do
    [[ $usage != *"$absent"* ]] || fail "the usage text on Windows names $absent"
done
echo "--version and /? answer on standard output; the usage text names nothing of X11"
# A file dropped on the program: the window opens.
start_program 'C:\Quenvara\LICENSE.txt'
quit_program
echo "a file named on the command line is ignored: the window opened"
# A refused argument without a console or a redirected output, as from
# Explorer (start gives the program neither): a message box, then status 2.
"$wine" cmd /c start '""' /wait "$program" --bogus >"$work/start.log" 2>&1 &
starter=$!
wait_for 90 "a message box for the refused argument" window_shown
box=$(windows | head -n 1)
import -window "$box" "$shots/refused-box.png"
xdotool windowfocus --sync "$box" key Return 2>/dev/null
wait_for 30 "the box closing and the program ending" process_ended "$starter"
status=0
wait "$starter" || status=$?
[ "$status" -eq 2 ] || fail "the refused argument ended with status $status, not 2"
echo "a refused argument without a console: a message box, status 2"
echo "windows screen end-to-end: passed"
