; Quenvara's installer for 64-bit Windows, made by tools/windows_dist.py (from
; tools/windows.sh) with Debian's nsis package:
;   makensis -DVERSION=<x.y.z> -DSTAGE=<folder> -DFILES=<folder> -DOUTFILE=<setup.exe> \
;            -DCOPYRIGHT=<line> -DSIZE_KB=<n> quenvara.nsi
; STAGE is the program's folder as `cmake --install --component Windows` makes
; it; FILES holds files.nsh (the files to install, the list of what is shipped
; and a test of whether a path is shipped) and installed-files.txt, the record
; of what this version installs, which the installer leaves in the folder.
;
; Installation modes: for the current user (the default, no administrator
; needed, in the user's programs folder) or for all users (in Program Files;
; the installer asks Windows for an administrator's permission then, and only
; then). Command line: /S silent, /CurrentUser or /AllUsers, /D=<folder>
; (last, unquoted) the folder.
;
; One installation a mode: each mode has its entry in "Apps & features" (the
; user's or the machine's hive), which records the folder. A later run offers
; the mode and the folder found there (a per-user installation first), also
; when silent, so that `setup.exe /S` updates an installation in place; /D=
; chooses another folder, and the installation then moves there.
;
; Upgrades and uninstalls go by the record: the installer removes the recorded
; files of the earlier version that it no longer ships, the uninstaller the
; recorded files, each folder only when empty, so that files the user put
; there stay. Neither touches a file while the program (any .exe or .dll of
; the installation) is in use: one box says so (Retry, Cancel), and a silent
; run ends with a non-zero status, having changed nothing. A file that cannot
; be written or removed ends the run with a non-zero status, never with a
; report of success; an uninstall that could not remove everything keeps its
; entry, its record and its uninstaller, so that it can be run again.

Unicode true
; Only the 64-bit stub: the program is 64-bit, and so is Wine where it is tested.
Target amd64-unicode
SetCompressor /SOLID lzma
; No elevation at the start; the manifest says asInvoker. Windows should not
; stretch the pages at 150 %: DPI aware.
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Quenvara"
!define PUBLISHER "The Quenvara developers"
!define HOMEPAGE "https://quenvara.example.org/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RECORD "installed-files.txt"
; The elevated installer's status when the program is to be started from the
; last page, which the installer that started it then does as its own user.
!define STATUS_START_PROGRAM 10

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

Var Mode        ; CurrentUser or AllUsers
Var ChosenDir   ; the folder /D= gave, or empty
Var UserDir     ; the per-user installation's folder, or empty
Var MachineDir  ; the all-users installation's folder, or empty
Var OldDir      ; the installation of the chosen mode, or empty
Var Elevated    ; 1 in the installer started with an administrator's rights
Var ModeAllUsers
Var ModeCurrentUser

!define MUI_ICON "${STAGE}\quenvara.ico"
!define MUI_UNICON "${STAGE}\quenvara.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
Page custom ModePage ModePageLeave
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryPageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!include "${FILES}\files.nsh"

; --- Shared by the installer and the uninstaller ------------------------------
; (NSIS keeps the uninstaller's functions apart, named un.*; each is made
; twice from one macro.)

!macro QuenvaraShared UN

; The folder without a trailing backslash: $0 in and out.
Function ${UN}TrimFolder
  StrCpy $1 $0 1 -1
  ${If} $1 == "\"
    StrCpy $0 $0 -1
  ${EndIf}
FunctionEnd

; Calls the function at address $R9 with $R3 set to each path the record in
; the folder $R0 holds; $R5 is 1 when there is a record.
Function ${UN}ForEachRecorded
  StrCpy $R5 ""
  ClearErrors
  FileOpen $R1 "$R0\${RECORD}" r
  ${If} ${Errors}
    Return
  ${EndIf}
  StrCpy $R5 1
  ${Do}
    ClearErrors
    FileRead $R1 $R2
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ; Without the line's end.
    ${Do}
      StrCpy $R4 $R2 1 -1
      ${If} $R4 == "$\r"
      ${OrIf} $R4 == "$\n"
        StrCpy $R2 $R2 -1
      ${Else}
        ${Break}
      ${EndIf}
    ${Loop}
    ${If} $R2 != ""
      StrCpy $R3 $R2
      Call $R9
    ${EndIf}
  ${Loop}
  FileClose $R1
FunctionEnd

; Whether the program file $R3 (an .exe or a .dll) of the folder $R0 is in
; use: a running program's files cannot be opened for writing. The first such
; file goes to $R7. Nothing is written.
Function ${UN}CheckHeld
  StrCpy $R4 $R3 "" -4
  ${If} $R4 != ".exe"
  ${AndIf} $R4 != ".dll"
    Return
  ${EndIf}
  ${IfNot} ${FileExists} "$R0\$R3"
    Return
  ${EndIf}
  ClearErrors
  FileOpen $R8 "$R0\$R3" a
  ${If} ${Errors}
    ${If} $R7 == ""
      StrCpy $R7 $R3
    ${EndIf}
  ${Else}
    FileClose $R8
  ${EndIf}
FunctionEnd

; Until no program file of the installation in $R0 (recorded or shipped) is
; in use, or the user cancels: $R7 is empty then, else the file in use. A
; silent run cancels at once.
Function ${UN}WaitUntilFree
  ${Do}
    StrCpy $R7 ""
    GetFunctionAddress $R9 ${UN}CheckHeld
    Call ${UN}ForEachRecorded
    !insertmacro QuenvaraForEachShipped ${UN}CheckHeld
    ${If} $R7 == ""
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running from $R0 \
        (its file $R7 is in use).$\r$\n$\r$\nClose ${PRODUCT}, then choose Retry. \
        Cancel leaves the installation as it is." /SD IDCANCEL IDRETRY +2
    Return
  ${Loop}
FunctionEnd

; Removes the path $R3 of the folder $R0: a file (only one this installer does
; not ship, when $R6 is "stale"), or a folder if it is empty. A file still
; there afterwards goes to $R7.
Function ${UN}RemovePath
  StrCpy $R4 $R3 1 -1
  ${If} $R4 == "\"
    StrCpy $R4 $R3 -1
    RMDir "$R0\$R4"
    Return
  ${EndIf}
  !if "${UN}" == ""
    ${If} $R6 == "stale"
      Call IsShipped
      ${If} $R8 == 1
        Return
      ${EndIf}
    ${EndIf}
  !endif
  Delete "$R0\$R3"
  ${If} ${FileExists} "$R0\$R3"
  ${AndIf} $R7 == ""
    StrCpy $R7 $R3
  ${EndIf}
FunctionEnd

; Whether the account may install for all users: $0 1 if so.
Function ${UN}IsAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

; For all users without an administrator's rights: starts this program again
; with them (Windows asks the user for permission) and the arguments $R1,
; waits for it and quits with its status. Returns only when Windows did not
; start it (the user refused); $0 is then 0.
Function ${UN}Elevate
  Call ${UN}IsAdministrator
  ${If} $0 == 1
    Return
  ${EndIf}
  ${If} $Elevated == 1
    MessageBox MB_OK|MB_ICONSTOP "Installing for all users needs an administrator's rights, \
        which Windows did not give." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ; SHELLEXECUTEINFOW as 64-bit Windows lays it out (the System plug-in does
  ; not align the members: the padding is written out), with
  ; SEE_MASK_NOCLOSEPROCESS so that hProcess comes back.
  System::Call '*(i 112, i 0x40, p $HWNDPARENT, w "runas", w "$EXEPATH", w "$R1", p 0, i 1, i 0, \
      p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0) p .r2'
  System::Call 'shell32::ShellExecuteExW(p r2) i .r3'
  System::Call '*$2(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r4)'
  System::Free $2
  ${If} $3 == 0
  ${OrIf} $4 == 0
    StrCpy $0 0
    Return
  ${EndIf}
  HideWindow
  System::Call 'kernel32::WaitForSingleObject(p r4, i -1)'
  System::Call 'kernel32::GetExitCodeProcess(p r4, *i .r5)'
  System::Call 'kernel32::CloseHandle(p r4)'
  !if "${UN}" == ""
    ${If} $5 == ${STATUS_START_PROGRAM}
      ReadRegStr $6 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      Exec '"$6\quenvara.exe"'
      StrCpy $5 0
    ${EndIf}
  !endif
  SetErrorLevel $5
  Quit
FunctionEnd

!macroend
!insertmacro QuenvaraShared ""
!insertmacro QuenvaraShared "un."

; --- The installer --------------------------------------------------------------

; The mode $Mode in effect: the Start menu and the hive of that mode, the
; folder /D= gave, else the installation of that mode, else the default one.
Function ApplyMode
  ${If} $Mode == "AllUsers"
    SetShellVarContext all
    StrCpy $OldDir $MachineDir
    StrCpy $0 "$PROGRAMFILES64\${PRODUCT}"
  ${Else}
    SetShellVarContext current
    StrCpy $OldDir $UserDir
    GetKnownFolderPath $0 {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB} ; the user's programs
    ${If} $0 == ""
      StrCpy $0 "$LOCALAPPDATA\Programs"
    ${EndIf}
    StrCpy $0 "$0\${PRODUCT}"
  ${EndIf}
  ${If} $ChosenDir != ""
    StrCpy $INSTDIR $ChosenDir
  ${ElseIf} $OldDir != ""
    StrCpy $INSTDIR $OldDir
  ${Else}
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

; The arguments of the installer started with an administrator's rights.
Function ElevatedArguments
  StrCpy $R1 "/AllUsers /Elevated"
  ${If} ${Silent}
    StrCpy $R1 "/S $R1"
  ${EndIf}
  ; /D= comes last and unquoted.
  ${If} $ChosenDir != ""
    StrCpy $R1 "$R1 /D=$ChosenDir"
  ${EndIf}
FunctionEnd

Function .onInit
  ; NSIS has set $INSTDIR from /D= (there is no InstallDir): kept apart.
  StrCpy $0 $INSTDIR
  ${If} $0 != ""
    Call TrimFolder
  ${EndIf}
  StrCpy $ChosenDir $0
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    Call TrimFolder
  ${EndIf}
  StrCpy $UserDir $0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    Call TrimFolder
  ${EndIf}
  StrCpy $MachineDir $0

  ${GetParameters} $R0
  StrCpy $Elevated 0
  ClearErrors
  ${GetOptions} $R0 "/Elevated" $1
  ${IfNot} ${Errors}
    StrCpy $Elevated 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $1
  ${IfNot} ${Errors}
    StrCpy $Mode "AllUsers"
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $1
    ${IfNot} ${Errors}
      StrCpy $Mode "CurrentUser"
    ${ElseIf} $UserDir != ""
      StrCpy $Mode "CurrentUser"
    ${ElseIf} $MachineDir != ""
      StrCpy $Mode "AllUsers"
    ${Else}
      StrCpy $Mode "CurrentUser"
    ${EndIf}
  ${EndIf}
  Call ApplyMode
  ; Silent, the mode is settled now.
  ${If} ${Silent}
  ${AndIf} $Mode == "AllUsers"
    Call ElevatedArguments
    Call Elevate
    ${If} $0 == 0
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; The installer started with an administrator's rights begins at the folder.
Function SkipWhenElevated
  ${If} $Elevated == 1
    Abort
  ${EndIf}
FunctionEnd

Function ModePage
  Call SkipWhenElevated
  !insertmacro MUI_HEADER_TEXT "Choose Users" "Install ${PRODUCT} for yourself alone or for everyone who uses this computer."
  nsDialogs::Create 1018
  Pop $0
  StrCpy $1 "${PRODUCT} can be installed for you alone, which needs no administrator, \
      or for all users of this computer, which needs an administrator's permission."
  ${If} $UserDir != ""
    StrCpy $1 "$1$\r$\n$\r$\n${PRODUCT} is installed for you in $UserDir."
  ${EndIf}
  ${If} $MachineDir != ""
    StrCpy $1 "$1$\r$\n$\r$\n${PRODUCT} is installed for all users in $MachineDir."
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 60u $1
  Pop $0
  ReadEnvStr $2 USERNAME
  ${NSD_CreateRadioButton} 10u 66u -10u 12u "&Just for me ($2)"
  Pop $ModeCurrentUser
  ${NSD_CreateRadioButton} 10u 82u -10u 12u "For &all users of this computer"
  Pop $ModeAllUsers
  ${If} $Mode == "AllUsers"
    ${NSD_Check} $ModeAllUsers
  ${Else}
    ${NSD_Check} $ModeCurrentUser
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeAllUsers $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Mode "AllUsers"
  ${Else}
    StrCpy $Mode "CurrentUser"
  ${EndIf}
  Call ApplyMode
  ${If} $Mode == "AllUsers"
    ; The folder is chosen on the next page, by the installer with the rights.
    Call ElevatedArguments
    Call Elevate
    ${If} $0 == 0
      MessageBox MB_OK|MB_ICONEXCLAMATION "Without an administrator's permission ${PRODUCT} \
          can be installed for you alone."
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

Function DirectoryPageLeave
  StrCpy $0 $INSTDIR
  Call TrimFolder
  StrCpy $INSTDIR $0
  StrCpy $R0 $INSTDIR
  Call WaitUntilFree
  ${If} $R7 == ""
  ${AndIf} $OldDir != ""
  ${AndIf} $OldDir != $INSTDIR
    StrCpy $R0 $OldDir
    Call WaitUntilFree
  ${EndIf}
  ${If} $R7 != ""
    Abort
  ${EndIf}
FunctionEnd

; From the last page: the program as the user who started the installer.
Function StartProgram
  ${If} $Elevated == 1
    SetErrorLevel ${STATUS_START_PROGRAM}
  ${Else}
    Exec '"$INSTDIR\quenvara.exe"'
  ${EndIf}
FunctionEnd

; Ends the installation with a failure: the message $0, status 2.
!macro QuenvaraFail
  DetailPrint $0
  MessageBox MB_OK|MB_ICONSTOP $0 /SD IDOK
  SetErrorLevel 2
  Abort
!macroend

Section "Quenvara"
  SetDetailsPrint both
  StrCpy $0 $INSTDIR
  Call TrimFolder
  StrCpy $INSTDIR $0
  ; Before any file is touched: the program of this folder, and of the
  ; earlier folder when the installation moves, is not running.
  StrCpy $R0 $INSTDIR
  Call WaitUntilFree
  ${If} $R7 == ""
  ${AndIf} $OldDir != ""
  ${AndIf} $OldDir != $INSTDIR
    StrCpy $R0 $OldDir
    Call WaitUntilFree
  ${EndIf}
  ; The box has said so; the status says so to a silent run's caller.
  ${If} $R7 != ""
    DetailPrint "${PRODUCT} is running from $R0; nothing was changed."
    SetErrorLevel 2
    Abort
  ${EndIf}

  ; The earlier version's files that this one does not ship.
  StrCpy $R0 $INSTDIR
  StrCpy $R6 "stale"
  StrCpy $R7 ""
  GetFunctionAddress $R9 RemovePath
  Call ForEachRecorded
  ${If} $R7 != ""
    StrCpy $0 "The earlier version's file $R0\$R7 could not be removed."
    !insertmacro QuenvaraFail
  ${EndIf}
  ; The installation of this mode in another folder: all of it.
  ${If} $OldDir != ""
  ${AndIf} $OldDir != $INSTDIR
    StrCpy $R0 $OldDir
    StrCpy $R6 "all"
    Call ForEachRecorded
    ${If} $R7 != ""
      StrCpy $0 "The file $R0\$R7 of the installation there could not be removed."
      !insertmacro QuenvaraFail
    ${EndIf}
    Delete "$OldDir\${RECORD}"
    Delete "$OldDir\uninstall.exe"
    RMDir "$OldDir"
  ${EndIf}

  ; A file that cannot be written stops the installation (no Ignore).
  AllowSkipFiles off
  ClearErrors
  SetOutPath "$INSTDIR"
  !insertmacro QuenvaraInstallFiles
  File "/oname=${RECORD}" "${FILES}\${RECORD}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    StrCpy $0 "Not every file could be written to $INSTDIR."
    !insertmacro QuenvaraFail
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quenvara.exe" "" "$INSTDIR\quenvara.exe" 0

  ; "Apps & features": SHCTX is the user's or the machine's hive, by the mode.
  ; The uninstaller runs in place (_?=), so that its exit status is the
  ; uninstall's; it removes itself at the end.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quenvara.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$Mode _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$Mode /S _?=$INSTDIR'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; --- The uninstaller ------------------------------------------------------------

; $INSTDIR is the uninstaller's folder (or _?=). The mode: the one the command
; line names, else all users when the machine's entry names this folder.
Function un.onInit
  ${GetParameters} $R0
  StrCpy $Elevated 0
  ClearErrors
  ${GetOptions} $R0 "/Elevated" $1
  ${IfNot} ${Errors}
    StrCpy $Elevated 1
  ${EndIf}
  ; The helper that removes the uninstaller once it has ended (un.Finish).
  ClearErrors
  ${GetOptions} $R0 "/RemoveAfter=" $1
  ${IfNot} ${Errors}
    System::Call 'kernel32::OpenProcess(i 0x100000, i 0, i $1) p .r2'
    ${If} $2 != 0
      System::Call 'kernel32::WaitForSingleObject(p r2, i 60000)'
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    ; The uninstaller that started this one may end a moment later.
    ${ForEach} $3 1 20 + 1
      Delete "$INSTDIR\uninstall.exe"
      ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
        ${Break}
      ${EndIf}
      Sleep 250
    ${Next}
    RMDir "$INSTDIR"
    ; This copy in the temporary folder goes when Windows next starts.
    System::Call 'kernel32::MoveFileExW(w "$EXEPATH", p 0, i 4)'
    Quit
  ${EndIf}

  StrCpy $0 $INSTDIR
  Call un.TrimFolder
  StrCpy $INSTDIR $0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $1
  ${IfNot} ${Errors}
    StrCpy $Mode "AllUsers"
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $1
    ${IfNot} ${Errors}
      StrCpy $Mode "CurrentUser"
    ${Else}
      ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      Call un.TrimFolder
      ${If} $0 == $INSTDIR
        StrCpy $Mode "AllUsers"
      ${Else}
        StrCpy $Mode "CurrentUser"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $Mode == "AllUsers"
    SetShellVarContext all
    StrCpy $R1 "/AllUsers /Elevated _?=$INSTDIR"
    ${If} ${Silent}
      StrCpy $R1 "/S $R1"
    ${EndIf}
    Call un.Elevate
    ${If} $0 == 0
      MessageBox MB_OK|MB_ICONSTOP "Removing ${PRODUCT} for all users needs an administrator's \
          permission." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

!macro QuenvaraUnFail
  DetailPrint $0
  MessageBox MB_OK|MB_ICONSTOP $0 /SD IDOK
  SetErrorLevel 2
  Abort
!macroend

Section "Uninstall"
  SetDetailsPrint both
  StrCpy $R0 $INSTDIR
  Call un.WaitUntilFree
  ${If} $R7 != ""
    DetailPrint "${PRODUCT} is running from $R0; nothing was removed."
    SetErrorLevel 2
    Abort
  ${EndIf}

  ; What the record names; without one (an installation older than the
  ; record), what this version ships.
  StrCpy $R6 "all"
  StrCpy $R7 ""
  GetFunctionAddress $R9 un.RemovePath
  Call un.ForEachRecorded
  ${If} $R5 != 1
    !insertmacro QuenvaraForEachShipped un.RemovePath
  ${EndIf}
  ${If} $R7 != ""
    StrCpy $0 "$R0\$R7 could not be removed. The uninstaller stays in $R0, and its entry \
        in Apps & features: run it again once nothing holds the file."
    !insertmacro QuenvaraUnFail
  ${EndIf}

  Delete "$INSTDIR\${RECORD}"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; The uninstaller itself, then the folder if empty: nothing the user put
  ; there is removed. Running in place (_?=), it cannot remove its own file:
  ; a copy of it in the temporary folder does, once this one has ended.
  ${If} $EXEPATH == "$INSTDIR\uninstall.exe"
    System::Call 'kernel32::GetCurrentProcessId() i .r1'
    GetTempFileName $2
    Delete $2
    StrCpy $2 "$2.exe"
    CopyFiles /SILENT "$EXEPATH" $2
    Exec '"$2" /RemoveAfter=$1 _?=$INSTDIR'
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
  ${EndIf}
SectionEnd
