; The Windows installer. scripts/windows-build.sh passes the version (also as four numbers), the
; output file, the lists of files to install and to remove, the icon and the folder's size in KB:
;   makensis -INPUTCHARSET UTF8 -DVERSION=11.1 -DVERSION4=11.1.0.0 -DOUTFILE=... -DFILES=... \
;            -DUNFILES=... -DICON=... -DSIZE_KB=... marvuta.nsi
;
; Two ways to install: "лише для мене" (no administrator rights: the user's own programs folder,
; the user's registry, Start menu and .blf type) and "для всіх користувачів" (Program Files, the
; machine's registry and Start menu). The mode asked for on the command line wins; else the mode of
; the copy already installed, so an update lands where the copy it replaces is; else the widest the
; user's rights allow.
;   /S                silent
;   /CurrentUser      "лише для мене"
;   /AllUsers         "для всіх користувачів" (fails without administrator rights)
;   /D=folder         the folder (last on the line)
; The uninstaller finds its mode from where it lies, and takes the same switches.

; A 64-bit installer for the 64-bit program; it also runs where Windows has no 32-bit layer.
Target amd64-unicode
SetCompressor /SOLID lzma
; An administrator is asked to elevate (and may still choose "лише для мене"); anyone else runs
; without rights and installs for the user alone.
RequestExecutionLevel highest
ManifestDPIAware true

!define PRODUCT "Марвута 2023"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Marvuta"
!define LAYOUT_TYPE "Marvuta.Layout"
!define FOLDER "Марвута"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; No InstallDir: an empty $INSTDIR in .onInit means no /D was given, and the mode chooses the folder.
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "Встановлення ${PRODUCT}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Розробники Марвути"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

Var Mode      ; AllUsers or CurrentUser
Var IsAdmin   ; 1 when the process has administrator rights
Var ChosenDir ; 1 when /D chose the folder
Var AllUsersButton
Var CurrentUserButton

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\marvuta.exe"
Page custom ModePageShow ModePageLeave
; The stock Ukrainian text of this page carries misspellings.
!define MUI_DIRECTORYPAGE_TEXT_TOP "${PRODUCT} буде встановлено в цю папку. Щоб вибрати іншу, натисніть «Огляд». Щоб почати встановлення, натисніть «Встановити»."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Ukrainian"

; The shell folders and the registry root (SHCTX) of $Mode.
!macro ApplyModeBody
    ${If} $Mode == "AllUsers"
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
!macroend

!macro AdminCheck
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $IsAdmin 1
    ${Else}
        StrCpy $IsAdmin 0
    ${EndIf}
!macroend

; /AllUsers or /CurrentUser on the command line into $Mode; the rest left as it was.
!macro ModeFromCommandLine un
    ${${un}GetParameters} $R0
    ClearErrors
    ${${un}GetOptions} $R0 "/CurrentUser" $R1
    ${IfNot} ${Errors}
        StrCpy $Mode "CurrentUser"
    ${EndIf}
    ClearErrors
    ${${un}GetOptions} $R0 "/AllUsers" $R1
    ${IfNot} ${Errors}
        StrCpy $Mode "AllUsers"
    ${EndIf}
!macroend

!macro NeedAdminForAllUsers text
    ${If} $Mode == "AllUsers"
    ${AndIf} $IsAdmin != 1
        MessageBox MB_OK|MB_ICONSTOP "${text}" /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        Quit
    ${EndIf}
!macroend

Function ApplyMode
    !insertmacro ApplyModeBody
    ${If} $ChosenDir == 1
        Return
    ${EndIf}
    ; Where the copy of this mode already is, else the mode's own programs folder.
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $INSTDIR == ""
        ${If} $Mode == "AllUsers"
            StrCpy $INSTDIR "$PROGRAMFILES64\${FOLDER}"
        ${Else}
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${FOLDER}"
        ${EndIf}
    ${EndIf}
FunctionEnd

Function .onInit
    SetRegView 64
    !insertmacro AdminCheck
    StrCpy $ChosenDir 0
    ${If} $INSTDIR != ""
        StrCpy $ChosenDir 1
    ${EndIf}
    ; The user's own copy is updated where it is; otherwise the machine's copy, or a first install,
    ; goes for everyone when the rights allow it, and for the user alone when they do not.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        StrCpy $Mode "CurrentUser"
    ${ElseIf} $IsAdmin == 1
        StrCpy $Mode "AllUsers"
    ${Else}
        StrCpy $Mode "CurrentUser"
    ${EndIf}
    !insertmacro ModeFromCommandLine ""
    !insertmacro NeedAdminForAllUsers "Щоб встановити програму для всіх користувачів, потрібні права адміністратора. Запустіть встановлення від імені адміністратора або виберіть «лише для мене»."
    Call ApplyMode
FunctionEnd

Function ModePageShow
    !insertmacro MUI_HEADER_TEXT "Для кого встановити" "Виберіть, для кого встановити ${PRODUCT}."
    nsDialogs::Create 1018
    Pop $0
    ${If} $0 == error
        Abort
    ${EndIf}
    ${NSD_CreateLabel} 0 0 100% 20u "Встановити програму:"
    Pop $0
    ${NSD_CreateRadioButton} 10u 24u -10u 12u "лише для мене"
    Pop $CurrentUserButton
    ${NSD_CreateLabel} 22u 37u -22u 20u "У власну папку програм користувача, без прав адміністратора. Інші користувачі комп'ютера програми не побачать."
    Pop $0
    ${NSD_CreateRadioButton} 10u 62u -10u 12u "для всіх користувачів"
    Pop $AllUsersButton
    ${NSD_CreateLabel} 22u 75u -22u 20u "У Program Files, для кожного, хто працює на цьому комп'ютері."
    Pop $0
    ${If} $IsAdmin != 1
        EnableWindow $AllUsersButton 0
        ${NSD_CreateLabel} 22u 97u -22u 20u "Для цього потрібні права адміністратора: запустіть встановлення від імені адміністратора."
        Pop $0
    ${EndIf}
    ${If} $Mode == "AllUsers"
        ${NSD_Check} $AllUsersButton
    ${Else}
        ${NSD_Check} $CurrentUserButton
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ModePageLeave
    ${NSD_GetState} $AllUsersButton $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $Mode "AllUsers"
    ${Else}
        StrCpy $Mode "CurrentUser"
    ${EndIf}
    Call ApplyMode
FunctionEnd

Section "Install"
    ; An earlier copy of this mode is taken out by its own uninstaller first, so no file of the old
    ; version stays behind. The settings in %APPDATA%\Marvuta are not the uninstaller's to touch.
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ; _?= keeps the uninstaller in place, so ExecWait waits for it to finish.
        ExecWait '"$0\uninstall.exe" /S /$Mode _?=$0' $1
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\marvuta.exe"

    ; Layout files open in the program: for the user alone in her own classes, or for the machine.
    WriteRegStr SHCTX "Software\Classes\.blf" "" "${LAYOUT_TYPE}"
    WriteRegStr SHCTX "Software\Classes\${LAYOUT_TYPE}" "" "Макет бланка Додатку"
    WriteRegStr SHCTX "Software\Classes\${LAYOUT_TYPE}\DefaultIcon" "" "$INSTDIR\marvuta.exe,0"
    WriteRegStr SHCTX "Software\Classes\${LAYOUT_TYPE}\shell\open\command" "" '"$INSTDIR\marvuta.exe" "%1"'

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Розробники Марвути"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\marvuta.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$Mode"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$Mode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S /$Mode'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
    SetRegView 64
    !insertmacro AdminCheck
    ; The program list and the installer name the mode on the command line. Started from its
    ; folder, the uninstaller belongs to the entry that names that folder; to neither (the folder was
    ; moved), to the user when it lies in her profile. Paths compare whole and without case.
    GetFullPathName $2 $INSTDIR
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        GetFullPathName $0 $0
    ${EndIf}
    ${If} $1 != ""
        GetFullPathName $1 $1
    ${EndIf}
    SetShellVarContext current
    StrLen $3 $PROFILE
    StrCpy $3 $2 $3
    ${If} $0 == $2
        StrCpy $Mode "CurrentUser"
    ${ElseIf} $1 == $2
        StrCpy $Mode "AllUsers"
    ${ElseIf} $3 == $PROFILE
        StrCpy $Mode "CurrentUser"
    ${Else}
        StrCpy $Mode "AllUsers"
    ${EndIf}
    !insertmacro ModeFromCommandLine "un."
    !insertmacro NeedAdminForAllUsers "Програму встановлено для всіх користувачів: щоб вилучити її, потрібні права адміністратора."
    !insertmacro ApplyModeBody
FunctionEnd

; Exactly what was installed goes; the folder itself only when nothing else is left in it, and the
; user's settings in %APPDATA%\Marvuta stay for the next installation.
Section "Uninstall"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"

    ReadRegStr $0 SHCTX "Software\Classes\.blf" ""
    ${If} $0 == "${LAYOUT_TYPE}"
        DeleteRegKey SHCTX "Software\Classes\.blf"
    ${EndIf}
    DeleteRegKey SHCTX "Software\Classes\${LAYOUT_TYPE}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
