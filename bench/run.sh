#!/bin/sh
# Runs every benchmark against the font sets of bench/make-font-sets.sh (made once, in the
# build folder) and prints the figures; bench/README.md keeps them. Warnings the programs
# print go to BUILD/bench-logs/.
set -eu
build="$(realpath "$1")"
here="$(dirname "$(realpath "$0")")"
fonts="$build/bench-fonts"
logs="$build/bench-logs"
"$here/make-font-sets.sh" "$fonts"
mkdir -p "$logs"

run() { # set, program, arguments...
    set="$1"
    program="$2"
    shift 2
    FONTCONFIG_FILE="$fonts/$set.conf" "$build/bench/$program" "$@" 2>>"$logs/$program.log"
}

echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
    "$(free -g | awk '/^Mem:/ { print $2 }') GB, $(date -u '+%Y-%m-%d %H:%M UTC')," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
run large bench_enumeration
run huge bench_enumeration
run large bench_refresh --synthetic
run huge bench_refresh
# One X server for every launch, kept when its last client leaves: a server that resets
# makes the next program wait for it.
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
    "$build/bench/bench_launch" "$build/app/kalmoria" "$build/bench/bench_bare_window" \
    "$build/bench/bench_floor_window" \
    "$fonts/large.conf" "$fonts/medium.conf" "$fonts/huge.conf" "$fonts/designer.conf" \
    2>>"$logs/bench_launch.log"
# The keys as the user sees them: the built program driven from outside on a server of its
# own (about 5 minutes a set).
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" \
    "$build/bench/bench_screen_keys" "$build/app/kalmoria" \
    "$fonts/medium.conf" "$fonts/huge.conf" "$fonts/designer.conf" \
    2>>"$logs/bench_screen_keys.log"
run medium bench_drawing
run huge bench_drawing
for bytes in 0 1000000 7000000; do
    run medium bench_drawing --sample "$bytes"
done
run medium bench_pagedown
run huge bench_pagedown
# The first view of CJK rows, the collections cached and cold.
"$build/bench/bench_cjk_rows" 2>>"$logs/bench_cjk_rows.log"
run large bench_wheel
run huge bench_wheel
# The "@" preview over the test fonts, whose Japanese family has a vertical face.
FONTCONFIG_FILE="$build/tests/fonts-fixtures.conf" "$build/bench/bench_vertical_preview" 5 \
    2>>"$logs/bench_vertical_preview.log"
