#!/usr/bin/env bash
# Cross-builds marvuta.exe and the test program for Windows against the cache of
# scripts/windows-deps.sh, then makes the program folder, the portable zip and the NSIS installer:
#
#   build-win/dist/Marvuta/               the program folder as it is installed
#   build-win/marvuta-<version>.zip        the same folder, portable
#   build-win/marvuta-<version>-setup.exe  the installer the update check downloads
#   build-win/last_versions.ini            the update descriptor that offers it
#
# The dependency cache must exist (scripts/windows-deps.sh builds it once, about an hour).
{ # read whole before it runs, so an edit meanwhile cannot change what it does next
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root=$PWD

cache=$(scripts/windows-deps.sh --check) || {
    echo "windows-build: no dependency cache; run scripts/windows-deps.sh first" >&2
    exit 3
}
build=${MARVUTA_WIN_BUILD:-$root/build-win}
jobs=${MARVUTA_WIN_JOBS:-2}
host=x86_64-w64-mingw32
qt=$cache/qt
deps=$cache/deps

log() { echo "windows-build: $*" >&2; }

# Only the cache's libraries may answer pkg-config, never the Linux ones.
export PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig:$deps/share/pkgconfig
export PKG_CONFIG_PATH=
# The compiler cache speeds a second build; a machine without it builds all the same.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
    "$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        "${launcher[@]}" \
        -DGTest_DIR="$deps/lib/cmake/GTest" -DMARVUTA_BENCH=OFF -DMARVUTA_TESTS=ON
fi
cmake --build "$build" -j "$jobs" --target marvuta marvuta_test_programs

# The test programs find their Ukrainian Qt texts beside them as marvuta.exe does, and the cache's
# plugins where they are.
mkdir -p "$build/tests/translations"
cp /usr/share/qt6/translations/qtbase_uk.qm "$build/tests/translations/"
printf '[Paths]\r\nPrefix=.\r\nPlugins=Z:%s\r\nTranslations=translations\r\n' "$qt/plugins" >"$build/tests/qt.conf"

version=$(sed -n -e 's/^project(marvuta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist=$build/dist/Marvuta
rm -rf "$build/dist"
mkdir -p "$dist"

# The DLLs a Windows binary loads, found among Qt's, the cache's and MinGW's runtime, followed
# through their own imports. System DLLs are not found there and stay out.
search=("$qt/bin" "$deps/bin" /usr/lib/gcc/$host/12-posix /usr/$host/lib)
copy_imports() {
    local dll found dir
    for dll in $($host-objdump -p "$1" | sed -n -e 's/^\tDLL Name: //p'); do
        [ -f "$2/$dll" ] && continue
        found=""
        for dir in "${search[@]}"; do
            if [ -f "$dir/$dll" ]; then
                found=$dir/$dll
                break
            fi
        done
        [ -n "$found" ] || continue
        cp "$found" "$2/"
        copy_imports "$2/$dll" "$2"
    done
}

# The program, its window's module (loaded by the window and the printing commands, which alone
# need Widgets and the print module) and the plugins Qt loads for them: the Windows platform, its
# style, TLS through Schannel for the update check, and the print support where Qt 6 keeps it as a
# plugin. A name ending in "?" may be missing from the build.
cp "$build/marvuta.exe" "$build/marvuta-window.dll" "$dist/"
$host-strip "$dist/marvuta.exe" "$dist/marvuta-window.dll"
for p in platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll \
    "tls/qcertonlybackend.dll?" "imageformats/qico.dll?"; do
    optional=false
    [ "${p%\?}" != "$p" ] && optional=true && p=${p%\?}
    if [ ! -f "$qt/plugins/$p" ] && $optional; then
        continue
    fi
    mkdir -p "$dist/plugins/$(dirname "$p")"
    cp "$qt/plugins/$p" "$dist/plugins/$p"
done
if [ -d "$qt/plugins/printsupport" ]; then
    cp -r "$qt/plugins/printsupport" "$dist/plugins/"
fi
for f in "$dist/marvuta.exe" "$dist/marvuta-window.dll" "$dist"/plugins/*/*.dll; do
    copy_imports "$f" "$dist"
done
# Plugins and translations are looked up relative to the program, wherever it is installed.
printf '[Paths]\r\nPrefix=.\r\n' >"$dist/qt.conf"
mkdir -p "$dist/translations"
cp /usr/share/qt6/translations/qtbase_uk.qm "$dist/translations/"
cp "assets/Шаблон вiдомостi.xlt" "$dist/"
mkdir -p "$dist/examples"
cp examples/* "$dist/examples/"

(cd "$build/dist" && rm -f "../marvuta-$version.zip" && zip -qr9 "../marvuta-$version.zip" Marvuta)

# The installer lists the files it installs, so the uninstaller removes exactly those.
setup=marvuta-$version-setup.exe
nsh=$build/dist/files.nsh
unnsh=$build/dist/unfiles.nsh
: >"$nsh"
: >"$unnsh"
(cd "$dist" && find . -type d | sort) | while read -r d; do
    d=${d#./}
    win=${d//\//\\}
    [ "$d" = "." ] && win=""
    echo "SetOutPath \"\$INSTDIR${win:+\\$win}\"" >>"$nsh"
    (cd "$dist/$d" && find . -maxdepth 1 -type f | sort) | while read -r f; do
        f=${f#./}
        echo "File \"$(printf '%s' "$dist/$d/$f" | sed -e 's|/\./|/|')\"" >>"$nsh"
        echo "Delete \"\$INSTDIR${win:+\\$win}\\$f\"" >>"$unnsh"
    done
done
(cd "$dist" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
    d=${d#./}
    echo "RMDir \"\$INSTDIR\\${d//\//\\}\"" >>"$unnsh"
done
size_kb=$(du -sk "$dist" | cut -f1)
version4=$version
while [ "$(echo "$version4" | tr -cd . | wc -c)" -lt 3 ]; do version4=$version4.0; done
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DVERSION4="$version4" -DOUTFILE="$build/$setup" -DFILES="$nsh" \
    -DUNFILES="$unnsh" -DICON="$root/packaging/windows/marvuta.ico" -DSIZE_KB="$size_kb" \
    packaging/windows/marvuta.nsi

# What the web site publishes beside the installer, so the update check offers exactly this file.
own_version=$(sed -n -e 's/.*kTitleYear = "\([0-9]*\)".*/\1/p' src/update/Versions.cpp)-$version4
printf '[Marvuta]\r\nLastVersion=%s\r\nImportance=\r\nSetupFileName=%s\r\nSHA256=%s\r\n' \
    "$own_version" "$setup" "$(sha256sum "$build/$setup" | cut -d' ' -f1)" >"$build/last_versions.ini"

log "$build/$setup ($(du -h "$build/$setup" | cut -f1)), $build/marvuta-$version.zip"
exit
}
