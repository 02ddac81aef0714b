#!/usr/bin/env bash
# Runs the widget keyword fuzzer for a short while, seeded with a section of each kind (the
# first byte picks the kind) and any regression inputs; fails when it finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
bin=$1
src=$2
seconds=${3:-20}
work=$bin/brief
rm -rf "$work"
mkdir -p "$work/seeds"
cp "$src"/tests/fixtures/ui_widgets/*.txt "$work/seeds/"
source "$src/fuzz/brief_lib.sh"
seeds=("$work/seeds")
if [ -d "$src/tests/fixtures/ui_widgets/fuzz" ]; then
    seeds+=("$src/tests/fixtures/ui_widgets/fuzz")
fi
run_fuzzer "$bin/fuzz_ui_widgets" "$seconds" "$work" widgets "${seeds[@]}"
