#!/usr/bin/env bash
# The Windows pass: cross-builds the program, its tests and the installer (scripts/windows-build.sh)
# and tries them under Wine on a virtual display, against the Linux build in build/:
#   1. the test programs, except the tests that need Linux (tests/CMakeLists.txt names them);
#   2. `check --json` of every example and fixture workbook gives the Linux build's output;
#   3. `print --out` of the examples puts every word where the Linux build puts it (0.05 mm), and
#      so does printing through a printer: a cups-pdf queue of a private spooler at 300 and 600 dpi,
#      against the Linux build's PDF laid out for the same resolution;
#   4. the settings store: written and read back in %APPDATA%\Marvuta, and a Linux-written one read;
#   5. the installer, silent, for everyone and for the user alone: installs, the installed program
#      runs, an update over it keeps the settings, each mode's uninstaller removes what it installed.
# Without the dependency cache it says so in one line and succeeds: the cache takes an hour to build.
{ # read whole before it runs, so an edit meanwhile cannot change what it does next
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root=$PWD
start=$SECONDS

if ! scripts/windows-deps.sh --check >/dev/null 2>&1; then
    echo "Windows pass skipped: no dependency cache (scripts/windows-deps.sh builds it, about an hour)"
    exit 0
fi
cache=$(scripts/windows-deps.sh --check)
if ! /usr/bin/python3 -c 'import fontTools' 2>/dev/null; then
    echo "windows-pass: python3-fonttools is missing; scripts/windows-deps.sh installs it (the cache is kept)" >&2
    exit 3
fi
build=${MARVUTA_WIN_BUILD:-$root/build-win}
host=x86_64-w64-mingw32
version=$(sed -n -e 's/^project(marvuta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

say() { echo "windows-pass: $*" >&2; }
# cups-pdf reads its queues' settings from /etc/cups only, which a developer's account cannot write.
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo -n"
fi
failures=0
fail() {
    say "FAILED: $*"
    failures=$((failures + 1))
}

scripts/windows-build.sh
# MARVUTA_LINUX_BUILD names a Linux build folder of the same sources made elsewhere (it is then
# used as it is); by default build/ is brought up to date.
linux_build=${MARVUTA_LINUX_BUILD:-}
if [ -z "$linux_build" ]; then
    linux_build=$root/build
    # Run alone on a fresh machine, the pass builds the Linux program itself: its packages first.
    scripts/install-deps.sh
    if [ ! -x build/marvuta ]; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build build -j "${MARVUTA_WIN_JOBS:-2}" --target marvuta >/dev/null
fi

# The Linux build, on its own platform plugin: the environment below is set for Windows programs.
linux() { QT_QPA_PLATFORM=offscreen "$linux_build/marvuta" "$@"; }

# The host's poppler tools, reachable for the Windows tests under their own names.
tools=$build/unix-tools
mkdir -p "$tools"
for t in pdftotext pdfinfo pdftoppm; do
    $host-gcc-posix -municode -O2 -Wall -Wextra scripts/windows-unix-tool.c -o "$tools/$t.exe"
done

work=$(mktemp -d)
xvfb_pid=""
cupsd_pid=""
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$cupsd_pid" ] && { kill "$cupsd_pid" 2>/dev/null || true; }
    $sudo rm -f /etc/cups/cups-pdf-marvuta-pass-*.conf 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A Wine prefix of the pass's own, and a display for the Windows platform plugin: Qt's offscreen
# platform takes minutes of processor time to start under Wine.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=:$(head -n 1 "$work/display")
# Wine hands no QT_* variable of Unix to a Windows program (they are meant for the Unix Qt); the
# WINE prefix carries one through. The Windows programs run on the Windows platform: Qt's offscreen
# platform has no font database on Windows.
export WINEQT_QPA_PLATFORM=windows
winpath() { echo "Z:${1//\//\\}"; }
export WINEPATH="$(winpath "$tools");$(winpath "$cache/qt/bin");$(winpath "$cache/deps/bin");$(winpath /usr/lib/gcc/$host/12-posix);$(winpath /usr/$host/lib)"
# Started first, as it refuses to start beside a running one.
wineserver -k 2>/dev/null || true
wineboot -i >/dev/null 2>&1
# Wine has no Times New Roman; without one every layout warning differs from Linux, where fontconfig
# gives the metric-compatible Liberation Serif. Wine's font replacement is not enough (see
# scripts/windows-serif-fonts.py), so the prefix gets the four faces under Windows' own names.
wine reg delete 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /f >/dev/null 2>&1 || true
/usr/bin/python3 scripts/windows-serif-fonts.py "$WINEPREFIX/drive_c/windows/Fonts"
# A crashing program must end and be reported, not wait on Wine's crash dialog for ever.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# Restarted to read the fonts, then kept up between the many short runs below.
wineserver -w
wineserver -p
say "Wine ready on $DISPLAY after $((SECONDS - start)) s"

# 1. The tests, program by program (tests/CMakeLists.txt lists them in test-programs.txt). Every
# exclusion must name a test of one of them, or a renamed one would run unnoticed elsewhere and its
# stale name stay here.
t0=$SECONDS
filter=$(cat "$build/windows-test-filter.txt")
mapfile -t programs <"$build/test-programs.txt"
: >"$work/all-tests.txt"
for program in "${programs[@]}"; do
    (cd "$build" && wine "tests/$program.exe" --gtest_list_tests) | tr -d '\r' |
        awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }' >>"$work/all-tests.txt"
done
for name in $(echo "${filter#-}" | tr ':' ' '); do
    grep -qxF "$name" "$work/all-tests.txt" || fail "the Windows exclusion $name names no test"
done
# Wine may end a crashed program with status 0: only GoogleTest's closing summary counts.
run_tests() { # PROGRAM FILTER LOG
    (cd "$build" && wine "tests/$1.exe" --gtest_filter="$2" >"$3" 2>&1) &&
        grep -aq '^\[  PASSED  \]' "$3" && ! grep -aq '^\[  FAILED  \]' "$3"
}
passed=0
skipped=0
: >"$work/tests.log"
for program in "${programs[@]}"; do
    log=$work/$program.log
    if ! run_tests "$program" "$filter" "$log"; then
        # Wine on a busy machine now and then loses a child's start or a timer's deadline: the tests
        # that failed run once more, alone, and must pass then; a crash is not retried.
        failed=$(grep -a '^\[  FAILED  \] [A-Za-z0-9_/]*\.[A-Za-z0-9_/]*' "$log" |
            sed -e 's/^\[  FAILED  \] \([A-Za-z0-9_./]*\).*/\1/' | sort -u | paste -sd: - || true)
        if [ -n "$failed" ] && grep -aq '^\[  PASSED  \]' "$log" &&
            run_tests "$program" "$failed" "$work/retry.log"; then
            say "$program: passed when run again alone: $failed"
        else
            fail "$program under Wine (see below)"
            grep -a '^\[  FAILED  \]' "$log" | sort -u >&2 || true
            [ -n "$failed" ] && grep -a '^\[  FAILED  \]' "$work/retry.log" | sort -u >&2 || true
        fi
    fi
    n=$(sed -n -e 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -n 1)
    s=$(sed -n -e 's/^\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$log" | tail -n 1)
    passed=$((passed + ${n:-0}))
    skipped=$((skipped + ${s:-0}))
    cat "$log" >>"$work/tests.log"
done
say "tests under Wine: $passed passed, $skipped skipped, $(wc -l <"$work/all-tests.txt") listed in ${#programs[@]} programs, excluded: $filter ($((SECONDS - t0)) s)"
cp "$work/tests.log" "$build/windows-tests.log"

# 2. check --json, file by file, line ends aside.
t0=$SECONDS
exe=$build/dist/Marvuta/marvuta.exe
export MARVUTA_DATA_DIR=$work/data-linux
checked=0
while IFS= read -r -d '' f; do
    linux_rc=0
    windows_rc=0
    MARVUTA_DATA_DIR=$work/data-linux linux check --json "$f" >"$work/l.json" 2>"$work/l.err" || linux_rc=$?
    MARVUTA_DATA_DIR=$(winpath "$work/data-win") wine "$exe" check --json "$f" >"$work/w.json" 2>"$work/w.err" ||
        windows_rc=$?
    if [ "$linux_rc" != "$windows_rc" ] && [ ! -s "$work/w.json" ] && [ ! -s "$work/w.err" ]; then
        # Not a word and another status: the program did not start (Wine under load); once more.
        say "check --json $f: no output under Wine, run again"
        windows_rc=0
        MARVUTA_DATA_DIR=$(winpath "$work/data-win") wine "$exe" check --json "$f" >"$work/w.json" 2>"$work/w.err" ||
            windows_rc=$?
    fi
    tr -d '\r' <"$work/w.json" >"$work/w2.json"
    tr -d '\r' <"$work/w.err" >"$work/w2.err"
    if [ "$linux_rc" != "$windows_rc" ] || ! cmp -s "$work/l.json" "$work/w2.json" ||
        ! cmp -s "$work/l.err" "$work/w2.err"; then
        fail "check --json $f: exit $linux_rc on Linux, $windows_rc on Windows"
        diff "$work/l.json" "$work/w2.json" | head -n 5 >&2 || true
        diff "$work/l.err" "$work/w2.err" | head -n 5 >&2 || true
    fi
    checked=$((checked + 1))
done < <(find examples tests/fixtures -type f \( -name '*.xls' -o -name '*.xlsx' -o -name '*.xlt' \
    -o -name '*.ods' -o -name '*.ots' -o -name '*.xlsm' \) -print0 | sort -z)
say "check --json: $checked workbooks compared ($((SECONDS - t0)) s)"

# 3. The same words at the same millimetres.
t0=$SECONDS
for sample in 9-клас 11-клас; do
    linux print "examples/$sample.xlsx" --out "$work/l-$sample.pdf" --side both >/dev/null
    wine "$exe" print "examples/$sample.xlsx" --out "$(winpath "$work/w-$sample.pdf")" --side both >/dev/null
    if ! python3 scripts/windows-pdf-compare.py "$work/l-$sample.pdf" "$work/w-$sample.pdf"; then
        fail "print --out $sample: words moved"
    fi
    mkdir -p "$build/pdf-compare" # kept for a look after a difference
    cp "$work/l-$sample.pdf" "$work/w-$sample.pdf" "$build/pdf-compare/"
done
say "print --out compared ($((SECONDS - t0)) s)"

# 3b. Through a printer: Wine hands the Windows program's jobs to its PostScript driver and on to a
# cups-pdf queue of a spooler of the pass's own, one PDF a face. A printer puts text on whole dots,
# so the Linux build lays its PDF out for the same resolution (MARVUTA_PDF_DPI) and every word's ink
# must stand within 0.05 mm of it (scripts/windows-print-compare.py).
t0=$SECONDS
spool=$work/cups
mkdir -p "$spool/spool" "$spool/cache" "$spool/state" "$spool/log" "$spool/out"
mkdir -m 1777 "$spool/tmp"
chmod 755 "$work" "$spool"
printf 'Listen %s/cups.sock\nBrowsing No\nWebInterface No\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n' \
    "$spool" >"$spool/cupsd.conf"
{
    echo "ServerRoot $spool"
    echo "RequestRoot $spool/spool"
    echo "TempDir $spool/tmp"
    echo "CacheDir $spool/cache"
    echo "StateDir $spool/state"
    for l in access error page; do echo "${l^}Log $spool/log/${l}_log"; done
    echo "SystemGroup root"
    echo "FileDevice Yes"
} >"$spool/cups-files.conf"
/usr/sbin/cupsd -f -c "$spool/cupsd.conf" -s "$spool/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER=$spool/cups.sock
for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
done
# Once the queue is idle, its PDFs by job number as one.
printed() { # OUT.pdf
    local files
    for _ in $(seq 600); do
        [ -z "$(lpstat -o 2>/dev/null)" ] && break
        sleep 0.2
    done
    sleep 1
    mapfile -t files < <(find "$spool/out" -name '*-job_*.pdf' |
        sed -e 's/.*-job_\([0-9]*\)\.pdf$/\1 &/' | sort -n | cut -d' ' -f2-)
    [ ${#files[@]} -gt 0 ] && pdfunite "${files[@]}" "$1"
}
for dpi in 300 600; do
    queue=marvuta-pass-$dpi
    # That resolution the only one the queue offers: Wine's driver printed at 300 dpi on a queue
    # whose PPD offers several with 600 as the default.
    sed -e "s/^\*DefaultResolution: .*/*DefaultResolution: ${dpi}dpi/" \
        -e "/^\*Resolution [0-9]*dpi/{/^\*Resolution ${dpi}dpi/!d}" \
        /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$spool/$queue.ppd"
    # cups-pdf reads a queue's settings from this one place only.
    printf 'Out %s/out\nAnonDirName %s/out\n' "$spool" "$spool" | $sudo tee "/etc/cups/cups-pdf-$queue.conf" >/dev/null
    lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$spool/$queue.ppd" 2>/dev/null
    for sample in 11-клас 9-клас; do
        # The 11th class's bold italics show the most; at 600 dpi it alone is tried.
        [ "$dpi" = 600 ] && [ "$sample" = 9-клас ] && continue
        rm -f "$spool/out"/*
        wine "$exe" print "examples/$sample.xlsx" --printer "$queue" --side both >/dev/null 2>&1 ||
            fail "print --printer $sample at $dpi dpi under Wine"
        if ! printed "$work/w-$sample-$dpi.pdf"; then
            fail "print --printer $sample at $dpi dpi: nothing came out of the queue"
            continue
        fi
        MARVUTA_PDF_DPI=$dpi linux print "examples/$sample.xlsx" --out "$work/l-$sample-$dpi.pdf" \
            --side both >/dev/null
        if ! python3 scripts/windows-print-compare.py "$work/l-$sample-$dpi.pdf" "$work/w-$sample-$dpi.pdf"; then
            fail "print --printer $sample at $dpi dpi: words moved"
        fi
        cp "$work/l-$sample-$dpi.pdf" "$work/w-$sample-$dpi.pdf" "$build/pdf-compare/"
    done
done
kill "$cupsd_pid" 2>/dev/null || true
wait "$cupsd_pid" 2>/dev/null || true
cupsd_pid=""
unset CUPS_SERVER
say "printing through a 300- and a 600-dpi queue compared ($((SECONDS - t0)) s)"

# 4. The settings store: the Windows data folder, written and read back; a Linux store read.
t0=$SECONDS
cp examples/спільні-дані.ini "$work/settings.ini"
appdata=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Marvuta
rm -rf "$appdata"
(
    unset MARVUTA_DATA_DIR
    wine "$exe" settings import "$(winpath "$work/settings.ini")" >/dev/null
    wine "$exe" settings show | tr -d '\r' >"$work/w-show.txt"
)
[ -f "$appdata/common.dat" ] || fail "no store in %APPDATA%\\Marvuta"
MARVUTA_DATA_DIR=$work/store-linux linux settings import "$work/settings.ini" >/dev/null
MARVUTA_DATA_DIR=$work/store-linux linux settings show >"$work/l-show.txt"
cmp -s "$work/l-show.txt" "$work/w-show.txt" || fail "settings read back on Windows differ from Linux"
MARVUTA_DATA_DIR=$(winpath "$work/store-linux") wine "$exe" settings show | tr -d '\r' >"$work/lw-show.txt"
cmp -s "$work/l-show.txt" "$work/lw-show.txt" || fail "a Linux-written store does not read on Windows"
say "settings store compared ($((SECONDS - t0)) s)"

# 5. The installer, silent, in both modes: installed, the installed program run, installed again
# over itself (an update) with the settings kept, and each mode's uninstaller removing exactly
# what its mode installed and nothing of the other's.
t0=$SECONDS
setup=$build/marvuta-$version-setup.exe
profile=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Marvuta'
# What the installer installs: the distribution's files and the uninstaller.
(cd "$build/dist/Marvuta" && find . -type f | sort) >"$work/dist-files.txt"
echo ./uninstall.exe >>"$work/dist-files.txt"
sort -o "$work/dist-files.txt" "$work/dist-files.txt"
have_key() { wine reg query "$1" >/dev/null 2>&1; }
# The folder, the Start-menu entry and the registry root of a mode.
mode_places() {
    case $1 in
    AllUsers)
        installed="$WINEPREFIX/drive_c/Program Files/Марвута"
        menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Марвута 2023.lnk"
        hive=HKLM other_hive=HKCU
        ;;
    CurrentUser)
        installed="$profile/AppData/Local/Programs/Марвута"
        menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Марвута 2023.lnk"
        hive=HKCU other_hive=HKLM
        ;;
    esac
}
check_installed() { # mode, what was done
    mode_places "$1"
    if [ ! -d "$installed" ]; then
        fail "$1, $2: nothing in $installed"
        return
    fi
    (cd "$installed" && find . -type f | sort) >"$work/installed-files.txt"
    diff -q "$work/dist-files.txt" "$work/installed-files.txt" >/dev/null ||
        fail "$1, $2: the folder holds other files than the installer's: $(diff "$work/dist-files.txt" \
            "$work/installed-files.txt" | grep '^[<>]' | head -n 3 | tr '\n' ' ')"
    [ -f "$menu" ] || fail "$1, $2: no Start-menu entry"
    have_key "$hive\\Software\\Classes\\.blf" || fail "$1, $2: no .blf file type in $hive"
    have_key "$hive\\$uninstall_key" || fail "$1, $2: no entry in the program list in $hive"
    wine reg query "$hive\\$uninstall_key" /v InstallMode 2>/dev/null | tr -d '\r' | grep -q "REG_SZ *$1\$" ||
        fail "$1, $2: the program list's entry does not say the mode"
    have_key "$other_hive\\$uninstall_key" && fail "$1, $2: an entry in the program list in $other_hive too"
    have_key "$other_hive\\Software\\Classes\\Marvuta.Layout" && fail "$1, $2: the .blf type in $other_hive too"
    return 0 # a check that found nothing wrong must not end the pass under `set -e`
}
check_removed() { # mode
    mode_places "$1"
    # The uninstaller runs on from a copy of itself; give it time to finish.
    for _ in $(seq 60); do
        [ -e "$installed" ] || break
        sleep 0.5
    done
    [ ! -e "$installed" ] || fail "$1: the uninstaller left $(cd "$installed" && find . | head -n 3 | tr '\n' ' ')"
    [ ! -e "$menu" ] || fail "$1: the uninstaller left the Start-menu entry"
    have_key "$hive\\$uninstall_key" && fail "$1: the uninstaller left its entry in the program list"
    have_key "$hive\\Software\\Classes\\.blf" && fail "$1: the uninstaller left the .blf type"
    have_key "$hive\\Software\\Classes\\Marvuta.Layout" && fail "$1: the uninstaller left Marvuta.Layout"
    [ -f "$appdata/common.dat" ] || fail "$1: the uninstaller took the settings in %APPDATA%\\Marvuta"
    return 0
}
[ -f "$appdata/common.dat" ] || fail "no settings store before the installer (step 4 writes one)"
for mode in AllUsers CurrentUser; do
    mode_places "$mode"
    wine "$setup" /S "/$mode"
    check_installed "$mode" "installed"
    exe_win=$(wine winepath -w "$installed/marvuta.exe" 2>/dev/null | tr -d '\r')
    [ "$(wine "$exe_win" --version | tr -d '\r')" = "$version" ] ||
        fail "$mode: the installed program does not print its version"
    (cd "$installed/examples" && wine ../marvuta.exe check --json 11-клас.xlsx | tr -d '\r' >"$work/i.json")
    linux check --json examples/11-клас.xlsx >"$work/l.json"
    cmp -s "$work/l.json" "$work/i.json" || fail "$mode: the installed program checks the example otherwise"
    # An update: the same installer over the copy, with no switch; it must take the copy's mode.
    cp "$appdata/common.dat" "$work/common-before.dat" 2>/dev/null || true
    wine "$setup" /S
    check_installed "$mode" "installed again"
    cmp -s "$work/common-before.dat" "$appdata/common.dat" || fail "$mode: installing again changed the settings"
    uninstaller_win=$(wine winepath -w "$installed/uninstall.exe" 2>/dev/null | tr -d '\r')
    wine "$uninstaller_win" /S
    check_removed "$mode"
done
say "installer: $(du -h "$setup" | cut -f1), both modes installed, updated and removed ($((SECONDS - t0)) s)"

say "$failures failure(s) in $((SECONDS - start)) s"
[ "$failures" -eq 0 ]
exit
}
