; The Windows installer. scripts/windows-build.sh passes the version (also as four numbers), the
; output file, the lists of files to install and to remove, the icon and the folder's size in KB:
;   makensis -INPUTCHARSET UTF8 -DVERSION=11.1 -DVERSION4=11.1.0.0 -DOUTFILE=... -DFILES=... \
;            -DUNFILES=... -DICON=... -DSIZE_KB=... marvuta.nsi
; "/S" installs and uninstalls silently, "/D=folder" (last) chooses the folder.

; A 64-bit installer for the 64-bit program; it also runs where Windows has no 32-bit layer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "Марвута 2023"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Marvuta"
!define LAYOUT_TYPE "Marvuta.Layout"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Марвута"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "Встановлення ${PRODUCT}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Розробники Марвути"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\marvuta.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Ukrainian"

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Install"
    SetShellVarContext all
    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\marvuta.exe"

    ; Layout files open in the program.
    WriteRegStr HKLM "Software\Classes\.blf" "" "${LAYOUT_TYPE}"
    WriteRegStr HKLM "Software\Classes\${LAYOUT_TYPE}" "" "Макет бланка Додатку"
    WriteRegStr HKLM "Software\Classes\${LAYOUT_TYPE}\DefaultIcon" "" "$INSTDIR\marvuta.exe,0"
    WriteRegStr HKLM "Software\Classes\${LAYOUT_TYPE}\shell\open\command" "" '"$INSTDIR\marvuta.exe" "%1"'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Розробники Марвути"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\marvuta.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; Exactly what was installed goes; the folder itself only when nothing else is left in it, and the
; user's settings in %APPDATA%\Marvuta stay for the next installation.
Section "Uninstall"
    SetShellVarContext all
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"

    ReadRegStr $0 HKLM "Software\Classes\.blf" ""
    StrCmp $0 "${LAYOUT_TYPE}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.blf"
    DeleteRegKey HKLM "Software\Classes\${LAYOUT_TYPE}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
