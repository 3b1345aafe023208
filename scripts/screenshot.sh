#!/bin/sh
# Takes a screenshot of Kalmoria under Xvfb; with "options", of its options dialog too:
#   scripts/screenshot.sh [build/app/kalmoria] [kalmoria.png] [options]
set -eu
exe="$(realpath "${1:-build/app/kalmoria}")"
out="$(realpath -m "${2:-kalmoria.png}")"
here="$(dirname "$(realpath "$0")")"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$exe" "$folder/kalmoria"
xvfb-run -a -s "-screen 0 800x600x24" /usr/bin/python3 "$here/screenshot.py" "$folder/kalmoria" "$out" ${3:-}
echo "$out"
