#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing marvuta need.
# Packages already present are skipped, so a warm machine pays nothing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config clang-format
    qt6-base-dev qt6-translations-l10n libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libzip-dev libsodium-dev
    fonts-liberation2 fontconfig
    xvfb xauth poppler-utils libcups2-dev
    cups printer-driver-cups-pdf
    dpkg-dev fakeroot file lintian desktop-file-utils appstream
    clang libclang-rt-14-dev zlib1g-dev
    python3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Встановлення пакетів: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
