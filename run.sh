#!/usr/bin/env bash
# Installs what is missing, builds, and starts marvuta with the 9th-class sample grade sheet.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the program: the tests and benchmarks are ./test.sh's.
cmake --build build -j"$(nproc)" --target marvuta
sample="examples/9-клас.xlsx"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Дисплея немає: вікно програми не відкрити (спробуйте xvfb-run ./run.sh)."
    out="$PWD/out/9-клас.pdf"
    mkdir -p out
    build/marvuta print "$sample" --shared "examples/спільні-дані.ini" --out "$out" --side spread
    echo "Розвороти додатків зразкової відомості записано у $out"
    exit 0
fi
if [ -f "$sample" ]; then
    exec build/marvuta "$sample"
fi
exec build/marvuta
