#!/usr/bin/env bash
# Runs the 2D animation-set fuzzer for a short while from the reader's test fixtures (good and
# bad files alike) and any regression inputs; fails when it finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
bin=$1
src=$2
seconds=${3:-20}
work=$bin/brief
rm -rf "$work"
mkdir -p "$work/seeds"
cp "$src"/tests/fixtures/ui_images/*.a2d.txt "$work/seeds/"
source "$src/fuzz/brief_lib.sh"
seeds=("$work/seeds")
if [ -d "$src/tests/fixtures/ui_images/fuzz" ]; then
    seeds+=("$src/tests/fixtures/ui_images/fuzz")
fi
run_fuzzer "$bin/fuzz_ui_a2d" "$seconds" "$work" a2d "${seeds[@]}"
