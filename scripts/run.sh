#!/bin/sh
# Starts Kalmoria, or says plainly why it cannot.
set -eu
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Kalmoria needs a graphical display (DISPLAY is not set); to run it without one: xvfb-run -a $exe" >&2
    exit 1
fi
exec "$exe"
