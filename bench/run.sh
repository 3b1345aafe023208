#!/bin/sh
# Runs every benchmark against the fonts installed on this machine.
set -eu
build="$1"
"$build/bench/bench_enumeration"
