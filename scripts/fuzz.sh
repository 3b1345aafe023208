#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer (build-fuzz) and runs each for a bounded
# time; inputs that add coverage join tests/fuzz/corpus/<target>/, which `make test` replays.
# The hand-written inputs there are named seed-*.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
# A crash leaves its input in build-fuzz/artifacts/; replay it with
#   build-fuzz/tests/fuzz/fuzz_<target> <input>
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets="${*:-Cp932 MemIniFile TextFile SfntCodePages FamilyRecordCache}"
build=build-fuzz

scripts/deps.sh
CC=clang CXX=clang++ cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKALMORIA_FUZZ=ON >/dev/null
cmake --build $build -j "$(nproc)" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

# Scratch files go to memory: the settings and text files are replaced with fsync, which on
# a disk would slow the targets down a hundredfold.
TMPDIR="$(mktemp -d /dev/shm/kalmoria-fuzz.XXXXXX)"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
rm -rf $build/artifacts
mkdir -p $build/artifacts
for t in $targets; do
    corpus=tests/fuzz/corpus/$t
    work=$build/work/$t
    rm -rf "$work"
    mkdir -p "$work"
    dict=""
    [ -f tests/fuzz/$t.dict ] && dict="-dict=tests/fuzz/$t.dict"
    echo "== $t: $seconds s"
    # New inputs go to the first folder, the work folder; the committed corpus is only read.
    # A crash is kept and the run goes on, so that one fault does not hide the next.
    $build/tests/fuzz/fuzz_$t $dict -fork=1 -ignore_crashes=1 -max_total_time="$seconds" \
        -max_len=4096 -artifact_prefix=$build/artifacts/$t- "$work" "$corpus" ||
        echo "== $t: some inputs broke it, see below" >&2
    # The corpus is merged anew from its hand-written seeds: an input joins it only for coverage
    # that the seeds and the inputs before it lack, which keeps it small.
    merged=$build/merged/$t
    rm -rf "$merged"
    mkdir -p "$merged"
    cp "$corpus"/seed-* "$merged"/
    if ! $build/tests/fuzz/fuzz_$t -merge=1 "$merged" "$corpus" "$work" 2>$build/merge-$t.log; then
        echo "merge failed, corpus left as it was: see $build/merge-$t.log" >&2
        exit 1
    fi
    grep -E '^MERGE-OUTER: [0-9]+ new files' $build/merge-$t.log || true
    rm -f "$corpus"/*
    cp "$merged"/* "$corpus"/
done
if [ -n "$(ls $build/artifacts)" ]; then
    echo "Inputs that broke a target, in $build/artifacts:" >&2
    ls $build/artifacts >&2
    exit 1
fi
