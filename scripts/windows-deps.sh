#!/usr/bin/env bash
# Builds the Windows libraries marvuta links against (qtbase, zlib, libzip, libsodium, GoogleTest)
# with MinGW from Debian's own source packages, so the Windows program is made of nothing fetched
# from anywhere else. The result lands in a cache folder outside the repository, keyed by the
# source versions and this recipe; a second run finds it complete and does nothing.
#
#   scripts/windows-deps.sh            # prints the cache folder on its last line
#   MARVUTA_WIN_CACHE=/some/dir MARVUTA_WIN_JOBS=2 scripts/windows-deps.sh
#   scripts/windows-deps.sh --check    # prints the folder if it is complete, else exits 3 at once
#
# qtbase is about 1,300 compile steps (an hour of two cores); the small libraries come first.
# The whole script is one block, so bash reads it all before running any of it: editing the file
# during the hour of a run cannot change what the run does next.
{
set -euo pipefail
shopt -s inherit_errexit

cache_root=${MARVUTA_WIN_CACHE:-$HOME/.cache/marvuta-win}
jobs=${MARVUTA_WIN_JOBS:-2}
# Bumped whenever a build step below changes, so an older cache is not taken for this one.
recipe=1
host=x86_64-w64-mingw32
sources=(zlib libzip libsodium googletest qt6-base)

log() { echo "windows-deps: $*" >&2; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

install_packages() {
    local packages=(
        g++-mingw-w64-x86-64-posix wine wine64 nsis ninja-build cmake ccache dpkg-dev xz-utils
        qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
        autoconf automake libtool pkg-config
        xvfb xauth poppler-utils zip unzip fontconfig fonts-liberation2 python3-fonttools
        cups printer-driver-cups-pdf
    )
    local missing=()
    for p in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# Source packages come from the same archive the system already uses: its own Debian entries are
# repeated with "Types: deb-src" (or "deb-src" lines), never a host name of our choosing. The
# security archive is left out: it does not carry every source the main archive does.
enable_sources() {
    local out=/etc/apt/sources.list.d/marvuta-deb-src.sources
    local tmp
    tmp=$(mktemp)
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
            /etc/apt/sources.list.d/debian.sources >"$tmp"
    elif [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
        out=/etc/apt/sources.list.d/marvuta-deb-src.list
        grep -v security /etc/apt/sources.list | sed -n -e 's/^deb \(.*\)/deb-src \1/p' >"$tmp"
    else
        log "no Debian entry found in /etc/apt to repeat as deb-src"
        exit 1
    fi
    if ! cmp -s "$tmp" "$out"; then
        log "writing $out (the system's Debian entries as deb-src)"
        $sudo install -m 644 "$tmp" "$out"
        $sudo apt-get update -qq
    fi
    rm -f "$tmp"
}

# The version apt-get source would fetch, read from the name of its .dsc.
source_version() {
    apt-get source --print-uris "$1" 2>/dev/null |
        sed -n -e "s/.*'[^']*\/$1_\([^']*\)\.dsc'.*/\1/p" | head -n 1
}

check_only=false
if [ "${1:-}" = "--check" ]; then
    check_only=true
    command -v $host-g++-posix >/dev/null || exit 3
else
    install_packages
    enable_sources
fi

manifest=$(
    echo "recipe $recipe"
    echo "compiler $($host-g++-posix -dumpfullversion)"
    echo "host-qt $(dpkg-query -W -f='${Version}' qt6-base-dev)"
    for s in "${sources[@]}"; do
        v=$(source_version "$s")
        [ -n "$v" ] || { log "no source package $s"; exit 3; }
        echo "$s $v"
    done
)
qt_version=$(echo "$manifest" | sed -n -e 's/^qt6-base \([0-9.]*\).*/\1/p')
key="qt${qt_version}-$(echo "$manifest" | sha256sum | cut -c1-12)"
cache="$cache_root/$key"
if [ -f "$cache/complete" ]; then
    log "cache ready: $cache"
    echo "$cache"
    exit 0
fi
if $check_only; then
    exit 3
fi

# One build at a time; a second run waits, then finds the cache complete.
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if [ -f "$cache/complete" ]; then
    echo "$cache"
    exit 0
fi
mkdir -p "$cache/stamps" "$cache/src" "$cache/work"
echo "$manifest" >"$cache/versions.txt"
prefix="$cache/deps"
qt_prefix="$cache/qt"

cat >"$cache/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

# Unpacks the upstream tarball of a source package (Debian's patches are for Debian's build).
unpack() {
    local name=$1 dir="$cache/src/$1"
    if [ ! -d "$dir" ]; then
        local dl="$cache/src/.dl-$name"
        mkdir -p "$dl"
        (cd "$dl" && apt-get source --download-only -qq "$name" >/dev/null)
        mkdir -p "$dir.part"
        tar -xf "$(ls "$dl"/*.orig.tar.* | grep -v '\.asc$' | head -n 1)" -C "$dir.part" \
            --strip-components=1
        mv "$dir.part" "$dir"
        rm -rf "$dl"
    fi
    echo "$dir"
}

cmake_cross() {
    local src=$1 build=$2
    shift 2
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        "$@"
    cmake --build "$build" -j "$jobs"
    cmake --install "$build"
}

step() {
    local name=$1
    if [ -f "$cache/stamps/$name" ]; then
        return 0
    fi
    log "building $name ($(date -u +%H:%M:%S))"
    local start=$SECONDS
    "build_$name"
    echo "$((SECONDS - start)) s" >"$cache/stamps/$name"
    rm -rf "$cache/work/$name"
    log "built $name in $((SECONDS - start)) s"
}

build_zlib() {
    local src
    src=$(unpack zlib)
    # Debian's source drops win32/, whose version resource zlib's CMake build compiles into the DLL.
    if [ ! -f "$src/win32/zlib1.rc" ]; then
        mkdir -p "$src/win32"
        printf '1 VERSIONINFO\nFILEVERSION 1,2,13,0\nBEGIN\nEND\n' >"$src/win32/zlib1.rc"
    fi
    cmake_cross "$src" "$cache/work/zlib"
}

build_libzip() {
    cmake_cross "$(unpack libzip)" "$cache/work/libzip" -DBUILD_SHARED_LIBS=ON \
        -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF \
        -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DZLIB_ROOT="$prefix"
}

build_libsodium() {
    local src
    src=$(unpack libsodium)
    if [ ! -x "$src/configure" ]; then
        (cd "$src" && autoreconf -fi)
    fi
    mkdir -p "$cache/work/libsodium"
    (cd "$cache/work/libsodium" &&
        "$src/configure" --host=$host --prefix="$prefix" --enable-shared --disable-static \
            CC=$host-gcc-posix CFLAGS="-O2" &&
        make -j "$jobs" && make install)
}

build_googletest() {
    cmake_cross "$(unpack googletest)" "$cache/work/googletest" -DBUILD_GMOCK=ON \
        -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON
}

# The measured recipe: shared Qt, bundled third-party libraries, the tablet header Debian's source
# lacks switched off, OpenGL on because the Windows platform plugin needs it, and the modules
# marvuta does not use (SQL, D-Bus, XML, Concurrent) left out to save build time.
build_qtbase() {
    cmake -S "$(unpack qt6-base)" -B "$cache/work/qtbase" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_prefix" -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_opengl=ON \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    cmake --build "$cache/work/qtbase" -j "$jobs"
    cmake --install "$cache/work/qtbase"
}

start=$SECONDS
for s in zlib libzip libsodium googletest qtbase; do
    step "$s"
done
rm -rf "$cache/work" "$cache/src"
touch "$cache/complete"
log "cache ready in $((SECONDS - start)) s: $cache"
echo "$cache"
exit
}
