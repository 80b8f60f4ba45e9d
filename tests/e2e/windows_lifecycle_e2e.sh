#!/usr/bin/env bash
# The installer's life cycle under Wine, as a user's machine sees it: a fresh
# Wine prefix and plain `wine` (no DLL of this machine on the path), on Xvfb.
# For each mode (per user, then for all users):
#   - an earlier version (made here from the same script, with version 0.9.0
#     and a file set of its own: a file and a folder the new version lacks,
#     without one file the new version ships) installed silently with /D=
#     into a folder whose name holds spaces and non-ASCII letters; the user
#     puts a file of their own there;
#   - the new installer, silent and without /D=, finds that installation and
#     upgrades it in place: exactly the new file set, the user's file, the
#     uninstaller and the record; one entry in "Apps & features" with the new
#     version, in the mode's hive only;
#   - the installer again, silent: still one copy, one Start-menu entry and one
#     entry;
#   - with the installed program running: the installer and the uninstaller
#     (the entry's QuietUninstallString) end with a non-zero status and every
#     file stays as it was, the entry too;
#   - the uninstaller, once the program has ended: status 0, and nothing of the
#     installation left (the folder holds the user's file alone, no entry, no
#     Start-menu entry).
#   windows_lifecycle_e2e.sh <Quenvara-<version>-win64-setup.exe>
# The program's folder the installer was made from is beside it
# (Quenvara-<version>-win64, tools/windows.sh).
set -euo pipefail
setup=$(realpath "$1")
stage=${setup%-setup.exe}
here=$(cd "$(dirname "$0")" && pwd)
# $work, the X server, the window manager and the windows' helpers.
source "$here/session.sh"
[ -d "$stage" ] || fail "no program folder $stage beside the installer"

# $wine, $wineserver, the fresh prefix.
source "$here/wine_session.sh"

# Runs a Windows program with a command line whose words are joined by
# single spaces exactly as given: NSIS wants /D= and _?= unquoted although
# their folders hold spaces, and Wine quotes only an argument with a space.
#   windows_run <program> <rest of the command line>
windows_run() {
    local words=()
    read -r -a words <<<"$2"
    "$wine" "$1" "${words[@]}"
}
# A path of drive C: as a path of this machine.
unix_path() {
    local path=${1#[Cc]:\\}
    echo "$WINEPREFIX/drive_c/${path//\\//}"
}
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The uninstall entries of the hive $1 (HKCU or HKLM) as reg exports them, in
# UTF-8 (reg query would print them in the console's code page).
entries_of() {
    rm -f "$WINEPREFIX/drive_c/entries.reg"
    "$wine" reg export "$1\\$uninstall_key" 'C:\entries.reg' /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/entries.reg" | tr -d '\r'
}
# The value $2 of the product's entry in the hive $1, or nothing: a string
# with its quotes and the backslashes of the export's escapes taken away.
entry_value() {
    entries_of "$1" | awk -v value="\"$2\"" '
        /^\[/ { inside = ($0 ~ /\\Uninstall\\Quenvara\]$/) }
        inside && index($0, value "=") == 1 { print substr($0, length(value) + 2) }' |
        sed 's/^"//; s/"$//; s/\\\(.\)/\1/g'
}
# How many entries of the hive $1 are named Quenvara, under any key.
entries_in() { entries_of "$1" | grep -c '^"DisplayName"="Quenvara"$' || true; }
start_menu_entries() {
    find "$WINEPREFIX/drive_c/users" "$WINEPREFIX/drive_c/ProgramData" -iname 'Quenvara*.lnk' 2>/dev/null
}
# Every file of a folder with its digest, one a line, to see that nothing
# changed.
snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
# The files of a folder, relative to it, sorted.
files_of() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }

start_xvfb 1280x800
start_window_manager
make_prefix

# The installers, where a Windows user keeps downloads: new.exe is the one to
# test, old.exe the earlier version.
mkdir -p "$WINEPREFIX/drive_c/setup"
cp "$setup" "$WINEPREFIX/drive_c/setup/new.exe"
old_stage=$work/Quenvara-0.9.0-win64
cp -r "$stage" "$old_stage"
rm "$old_stage/THIRD-PARTY-NOTICES.txt"
echo "Notes of the earlier version" >"$old_stage/README-0.9.txt"
mkdir -p "$old_stage/imageformats"
cp "$old_stage/platforms/qwindows.dll" "$old_stage/imageformats/qold.dll"
"$quenvara_root/tools/windows_dist.py" installer "$old_stage" 0.9.0 "$WINEPREFIX/drive_c/setup/old.exe" \
    --work "$work/old-nsis" || fail "the earlier version's installer could not be made"
new_version=$(basename "$setup")
new_version=${new_version#Quenvara-}
new_version=${new_version%-win64-setup.exe}
# What the new version's installation holds besides the user's file.
{ files_of "$stage"; echo installed-files.txt; echo uninstall.exe; } | LC_ALL=C sort >"$work/new-set"

# One round: the mode's command-line switch, its hive, the other hive and the
# folder (drive C:) to install into.
round() {
    local mode=$1 hive=$2 other=$3 location=$4 folder status
    folder=$(unix_path "$location")
    echo "== $mode, in $location"

    status=0
    windows_run 'C:\setup\old.exe' "/S /$mode /D=$location" || status=$?
    [ "$status" -eq 0 ] || fail "the earlier version's silent install ended with status $status"
    [ -f "$folder/imageformats/qold.dll" ] || fail "/D=$location was not honoured: $(entry_value "$hive" InstallLocation)"
    [ "$(entry_value "$hive" DisplayVersion)" = 0.9.0 ] || fail "no entry for 0.9.0 in $hive"
    echo "my own notes" >"$folder/my notes.txt"

    # The upgrade, silent and without /D=: the installation is found again.
    status=0
    windows_run 'C:\setup\new.exe' "/S" || status=$?
    [ "$status" -eq 0 ] || fail "the silent upgrade ended with status $status"
    [ "$(entry_value "$hive" InstallLocation)" = "$location" ] ||
        fail "the upgrade went to '$(entry_value "$hive" InstallLocation)', not to $location"
    { cat "$work/new-set"; echo "my notes.txt"; } | LC_ALL=C sort >"$work/expected"
    files_of "$folder" >"$work/found"
    diff "$work/expected" "$work/found" >&2 || fail "after the upgrade the folder does not hold exactly the new set and the user's file"
    cmp -s "$stage/quenvara.exe" "$folder/quenvara.exe" || fail "quenvara.exe is not the new version's"
    [ "$(entry_value "$hive" DisplayVersion)" = "$new_version" ] || fail "the entry does not name $new_version"
    [ "$(entries_in "$hive")" = 1 ] || fail "$(entries_in "$hive") entries in $hive after the upgrade"
    [ "$(entries_in "$other")" = 0 ] || fail "an entry in $other after installing for $mode"
    echo "upgraded from 0.9.0 in place: exactly the new files and the user's file, one entry"

    # Again, silent: one copy, one Start-menu entry, one entry.
    status=0
    windows_run 'C:\setup\new.exe' "/S" || status=$?
    [ "$status" -eq 0 ] || fail "the silent reinstall ended with status $status"
    local copies
    copies=$(find "$WINEPREFIX/drive_c" -name quenvara.exe -not -path '*/setup/*' | wc -l)
    [ "$copies" -eq 1 ] || fail "$copies copies of quenvara.exe after the reinstall"
    [ "$(start_menu_entries | wc -l)" -eq 1 ] || fail "Start-menu entries: $(start_menu_entries)"
    if [ "$(entries_in "$hive")" != 1 ] || [ "$(entries_in "$other")" != 0 ]; then
        fail "entries after the reinstall: $(entries_in "$hive") in $hive, $(entries_in "$other") in $other"
    fi
    files_of "$folder" | diff "$work/expected" - >&2 || fail "the reinstall changed the file set"
    echo "reinstalled silently: one copy, one Start-menu entry, one entry"

    # With the program running, neither the installer nor the uninstaller
    # changes anything, and both say so by their status.
    "$wine" "$location\\quenvara.exe" >"$work/program.log" 2>&1 &
    app=$!
    wait_until 60 window_shown || { cat "$work/program.log" >&2; fail "the installed program showed no window"; }
    main=$(windows | head -n 1)
    snapshot "$folder" >"$work/before"
    status=0
    windows_run 'C:\setup\new.exe' "/S" || status=$?
    [ "$status" -ne 0 ] || fail "the installer reported success while the program ran"
    snapshot "$folder" | diff "$work/before" - >&2 || fail "the installer changed files while the program ran"
    local quiet
    quiet=$(entry_value "$hive" QuietUninstallString)
    [[ $quiet == "\"$location\\uninstall.exe\" /$mode /S _?=$location" ]] || fail "the quiet uninstall command is $quiet"
    status=0
    windows_run "$location\\uninstall.exe" "/$mode /S _?=$location" || status=$?
    [ "$status" -ne 0 ] || fail "the uninstaller reported success while the program ran"
    prefix_idle 5 || true
    snapshot "$folder" | diff "$work/before" - >&2 || fail "the uninstaller changed files while the program ran"
    [ "$(entries_in "$hive")" = 1 ] || fail "the uninstaller removed the entry while the program ran"
    [ "$(start_menu_entries | wc -l)" -eq 1 ] || fail "the uninstaller removed the Start-menu entry while the program ran"
    echo "while the program ran: installer status $status and uninstaller status non-zero, nothing changed"

    xdotool windowactivate --sync "$main" key --clearmodifiers ctrl+q 2>/dev/null ||
        xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+q
    wait_for 30 "the program ending on Ctrl+Q" process_ended "$app"
    wait "$app" || true
    app=

    # The uninstall, by the entry's command, as "Apps & features" runs it.
    status=0
    windows_run "$location\\uninstall.exe" "/$mode /S _?=$location" || status=$?
    [ "$status" -eq 0 ] || fail "the uninstall ended with status $status"
    prefix_idle 60 || fail "the uninstaller's helper did not end within a minute"
    [ "$(files_of "$folder")" = "my notes.txt" ] || fail "left in $location: $(files_of "$folder")"
    [ -z "$(find "$folder" -mindepth 1 -type d)" ] || fail "folders left in $location"
    [ "$(entries_in "$hive")" = 0 ] || fail "the entry is still there"
    [ -z "$(start_menu_entries)" ] || fail "the Start-menu entry is still there"
    [ -z "$(find "$WINEPREFIX/drive_c" -name quenvara.exe -not -path '*/setup/*')" ] || fail "a quenvara.exe is left"
    rm -r "$folder"
    echo "uninstalled: only the user's file is left"
}

user_folder="C:\\users\\$(whoami)\\Mes programmes\\Quenvara Test ü"
round CurrentUser HKCU HKLM "$user_folder"
round AllUsers HKLM HKCU 'C:\Program Files\Jeux d'"'"'été\Quenvara'
echo "windows installer life cycle end-to-end: passed"
