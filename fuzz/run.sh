#!/usr/bin/env bash
# Runs every fuzz target of a build made with -DMARVUTA_FUZZ=ON, one after the other, each for
# SECONDS seconds from its committed seeds plus what earlier runs found (kept in the build folder).
# Fails on the first report; the input that caused it is left as BUILD/fuzz-findings/<target>-*.
# Usage: fuzz/run.sh BUILD SECONDS [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(xlsx ods xls layout store update_descriptor shared_ini)
fi
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
mkdir -p "$build/fuzz-findings"
for t in "${targets[@]}"; do
    work="$build/fuzz-work/$t"
    mkdir -p "$work"
    echo "fuzz_$t: ${seconds} s"
    log="$build/fuzz-findings/fuzz_$t.log"
    # The INI readers promise a megabyte within their bounds; libFuzzer would stay near the seeds' size.
    extra=()
    case "$t" in
    layout | store | update_descriptor | shared_ini) extra=(-max_len=1048576) ;;
    esac
    if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "${extra[@]}" \
        -artifact_prefix="$build/fuzz-findings/$t-" "$work" "$here/corpus/$t" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz_$t found a fault; the input is in $build/fuzz-findings" >&2
        exit 1
    fi
    grep -E "^stat::number_of_executed_units|^Done " "$log" || true
done
