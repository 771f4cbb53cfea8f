#!/usr/bin/env bash
# Installs what is missing, builds from a clean build folder and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
rm -rf build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" ctest --output-on-failure -j"$(nproc)"
