#!/usr/bin/env bash
# The sanitizer pass of CI: builds everything with clang, AddressSanitizer and UBSan (MARVUTA_ASAN)
# and the fuzz targets (MARVUTA_FUZZ), runs the whole suite on that build, then each fuzz target
# for a minute (MARVUTA_FUZZ_SECONDS) from its seeds. Any warning, sanitizer report, failed test or
# fuzz finding fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
jobs="$(nproc)"
san=build-sanitizers
rm -rf "$san"
cmake -S . -B "$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DMARVUTA_ASAN=ON -DMARVUTA_FUZZ=ON -DMARVUTA_BENCH=OFF -DMARVUTA_WERROR=ON
cmake --build "$san" -j"$jobs"
# UBSan only prints and goes on unless told to stop; a report must fail the test that caused it.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
(cd "$san" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")
fuzz/run.sh "$san" "${MARVUTA_FUZZ_SECONDS:-60}"
echo "Sanitizer pass: $(($(date +%s) - start)) s"
