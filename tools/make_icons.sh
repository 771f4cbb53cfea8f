#!/usr/bin/env bash
# Renders the program's icon into the PNG sizes the hicolor theme wants; the PNGs are committed so
# that building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" marvuta.svg -o "marvuta-$size.png"
done
