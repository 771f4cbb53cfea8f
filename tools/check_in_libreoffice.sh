#!/usr/bin/env bash
# Opens the template and the sample grade sheets in LibreOffice (headless) and prints row 3 of
# each as LibreOffice reads it: the headings and the three "*" markers must be there.
# Needs LibreOffice Calc: apt-get install -y --no-install-recommends libreoffice-calc
set -euo pipefail
cd "$(dirname "$0")/.."
office=$(command -v soffice || command -v libreoffice) || { echo "LibreOffice is not installed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for file in "assets/Шаблон вiдомостi.xlt" examples/*.xlsx; do
    "$office" -env:UserInstallation="file://$tmp/profile" --headless --convert-to csv:"Text - txt - csv (StarCalc)":44,34,76 \
        --outdir "$tmp" "$file" >/dev/null 2>&1
    csv="$tmp/$(basename "${file%.*}").csv"
    row3=$(sed -n 3p "$csv")
    markers=$(printf '%s\n' "$row3" | tr ',' '\n' | grep -cx '"\?\*"\?' || true)
    printf '%s: %s "*" in row 3\n  %s\n' "$file" "$markers" "$row3"
    [ "$markers" = 3 ] || status=1
done
exit $status
