#!/usr/bin/env bash
# End-to-end test of the Windows installer under Wine on Xvfb, in a Wine
# prefix of its own and with plain `wine` (no DLL of this machine on the
# path), as a user's machine has it: installs silently (/S) for the current
# user, checks the installed files, the Start-menu entry and the "Apps &
# features" entry; starts the installed program, answers Question 1 and
# Question 2 from the keyboard, checking that each box appears and closes
# again, ends it with Ctrl+Q, and checks that it wrote no file; then
# uninstalls silently and checks that the install folder, the entry and the
# shortcut are gone. Last the same install and uninstall for all users
# (/AllUsers): Program Files and the machine's entry; and the program started
# from the portable zip, unpacked.
#   windows_installer_e2e.sh <Quenvara-<version>-win64-setup.exe> [screenshot.png]
# The screenshot, when asked for, shows the window after both answers.
set -euo pipefail
setup=$(realpath "$1")
shot=${2:+$(realpath -m "$2")}
here=$(cd "$(dirname "$0")" && pwd)
# $work, the X server, the window manager and the windows' helpers.
source "$here/session.sh"
# $wine, $wineserver, prefix_idle (the uninstaller, for one, runs on from a
# copy of itself after the command has returned), and a fresh prefix with no
# DLL of this machine on the path: the installed program starts only from
# what the installer put in place.
source "$here/wine_session.sh"
prefix=$WINEPREFIX

# A value of the uninstall entry in the user's hive (HKLM as $2: the
# machine's), or nothing.
uninstall_value() {
    "$wine" reg query "${2:-HKCU}\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenvara" \
        /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
# A path of drive C: as a path of this machine.
unix_path() {
    local path=${1#[Cc]:\\}
    echo "$prefix/drive_c/${path//\\//}"
}

start_xvfb 1280x800
start_window_manager

make_prefix

start=$SECONDS
"$wine" "$setup" /S || fail "the silent install failed"
prefix_idle 60 || fail "the installer did not finish within a minute"
echo "installed silently in $((SECONDS - start)) s"

location=$(uninstall_value InstallLocation)
[ -n "$location" ] || fail "no uninstall entry with an InstallLocation in the user's hive"
folder=$(unix_path "$location")
for file in quenvara.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
            libstdc++-6.dll uninstall.exe LICENSE.txt \
            THIRD-PARTY-NOTICES.txt licenses/Qt/LGPL-3.0-only.txt; do
    [ -f "$folder/$file" ] || fail "$file is not in the install folder $location"
done
# The Windows style plugin, named by the Qt version built.
compgen -G "$folder/styles/q*windows*style.dll" >/dev/null || fail "no Windows style plugin in $location\\styles"
[ "$(uninstall_value DisplayName)" = Quenvara ] || fail "the entry's DisplayName is not Quenvara"
version=$(basename "$setup")
version=${version#Quenvara-}
version=${version%-win64-setup.exe}
[ "$(uninstall_value DisplayVersion)" = "$version" ] || fail "the entry's DisplayVersion is not $version"
[ "$(uninstall_value Publisher)" = "The Quenvara developers" ] || fail "the entry names no publisher"
shortcut=$(find "$prefix/drive_c/users" -path '*Start Menu/Programs/Quenvara.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu entry"

# The installed program, from the keyboard alone.
# Presses keys in the window $1.
press() {
    local window=$1
    shift
    xdotool windowactivate --sync "$window" key --clearmodifiers "$@" 2>/dev/null ||
        xdotool windowfocus --sync "$window" key --clearmodifiers "$@"
}
# Presses keys in the main window, waits for a box, closes it with Return.
answer() {
    local what=$1
    shift
    press "$main" "$@"
    wait_for 60 "a box for $what" box_open
    local box
    box=$(windows | grep -vx "$main" | head -n 1)
    press "$box" Return
    wait_for 10 "the box for $what closing on Return" box_closed
    echo "$what: its box appeared and closed"
}

touch "$work/before-start"
"$wine" "$location\\quenvara.exe" >"$work/program.log" 2>&1 &
app=$!
wait_until 60 window_shown || { cat "$work/program.log" >&2; fail "the installed program showed no window"; }
main=$(windows | head -n 1)
# Memo1 comes first in the tab order, then the two buttons; a closed box gives
# the focus back to the button that opened it.
answer "Question 1" Tab Return
answer "Question 2" Tab Return
if [ -n "$shot" ]; then
    mkdir -p "$(dirname "$shot")"
    import -window "$main" "$shot"
fi
# Ends the program with Ctrl+Q; it must exit by itself with status 0.
quit_program() {
    press "$main" ctrl+q
    wait_for 30 "the program ending on Ctrl+Q" process_ended "$app"
    local status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the program exited with status $status"; }
}
quit_program
prefix_idle 30 || true
written=$(find "$prefix/drive_c" -newer "$work/before-start" -type f 2>/dev/null || true)
[ -z "$written" ] || fail "the program wrote files: $written"
echo "Ctrl+Q ended the program, which wrote no file"

# The entry's command (windows_lifecycle_e2e.sh runs it).
quiet=$(uninstall_value QuietUninstallString)
[[ $quiet == "\"$location\\uninstall.exe\" /CurrentUser /S _?=$location" ]] || fail "the quiet uninstall command is $quiet"
# Started as a user would start it by hand, without _?=, the uninstaller runs
# on from a copy in the temporary folder, which removes the uninstaller too.
"$wine" "$location\\uninstall.exe" /CurrentUser /S || fail "the silent uninstall failed"
prefix_idle 60 || fail "the uninstaller did not finish within a minute"
[ ! -e "$folder" ] || fail "the install folder is still there: $(find "$folder" | head -n 20)"
[ -z "$(uninstall_value DisplayName)" ] || fail "the uninstall entry is still there"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
echo "uninstalled silently: the folder, the entry and the shortcut are gone"

# For all users: Program Files, the machine's entry and Start menu.
"$wine" "$setup" /S /AllUsers || fail "the silent install for all users failed"
prefix_idle 60 || fail "the installer for all users did not finish within a minute"
location=$(uninstall_value InstallLocation HKLM)
[[ $location == *'Program Files\Quenvara' ]] || fail "installed for all users in '$location', not in Program Files"
folder=$(unix_path "$location")
[ -f "$folder/quenvara.exe" ] || fail "quenvara.exe is not in $location"
[ -z "$(uninstall_value DisplayName)" ] || fail "an install for all users made an entry in the user's hive"
shortcut=$(find "$prefix/drive_c/ProgramData" -path '*Start Menu/Programs/Quenvara.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu entry for all users"
"$wine" "$location\\uninstall.exe" /AllUsers /S || fail "the silent uninstall for all users failed"
prefix_idle 60 || fail "the uninstaller for all users did not finish within a minute"
[ ! -e "$folder" ] || fail "the install folder for all users is still there"
[ -z "$(uninstall_value DisplayName HKLM)" ] || fail "the machine's uninstall entry is still there"
[ ! -e "$shortcut" ] || fail "the Start-menu entry for all users is still there"
echo "installed and uninstalled for all users"

# The portable zip beside the installer: unpacked anywhere, the program starts
# from its folder and ends on Ctrl+Q.
zip_file=${setup%-setup.exe}.zip
mkdir -p "$prefix/drive_c/portable"
unzip -q "$zip_file" -d "$prefix/drive_c/portable" || fail "$zip_file does not unpack"
portable=$(find "$prefix/drive_c/portable" -name quenvara.exe | head -n 1)
[ -n "$portable" ] || fail "no quenvara.exe in $zip_file"
portable=${portable#"$prefix/drive_c/portable/"}
"$wine" "C:\\portable\\${portable//\//\\}" >"$work/program.log" 2>&1 &
app=$!
wait_until 60 window_shown || { cat "$work/program.log" >&2; fail "the program from the zip showed no window"; }
main=$(windows | head -n 1)
quit_program
echo "the program from the portable zip started and ended on Ctrl+Q"
echo "windows installer end-to-end: passed"
