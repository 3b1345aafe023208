#!/bin/sh
# Renders the committed PNG icons from their SVG sources (needs rsvg-convert, Debian
# librsvg2-bin). Run it after editing data/icons/*.svg; the build uses the PNGs as committed.
set -eu
cd "$(dirname "$0")/../data/icons"

rsvg-convert --width 32 --height 32 kalmoria-32.svg --output kalmoria-32.png
for size in 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" kalmoria.svg --output "kalmoria-$size.png"
done
