#!/usr/bin/env bash
# Installs what is missing, builds everything from a clean build folder, a warning failing the build,
# and runs every test, the check of the layers' include fences (LayerFences) among them.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
rm -rf build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVUTA_WERROR=ON
cmake --build build -j"$(nproc)"
cd build
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" ctest --output-on-failure -j"$(nproc)"
