#!/usr/bin/env bash
# Starts marvuta under a virtual display, waits, and saves a screenshot of the whole screen.
# Usage: tools/screenshot.sh OUT.png [SECONDS] [marvuta arguments...]
set -euo pipefail
out=$1; shift
wait=${1:-3}; shift || true
here=$(cd "$(dirname "$0")/.." && pwd)
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
    "$0"/build/marvuta "${@:3}" & pid=$!
    sleep "$2"
    xwd -root -silent | convert xwd:- "$1"
    kill $pid' "$here" "$out" "$wait" "$@"
