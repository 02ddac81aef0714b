#!/usr/bin/env bash
# Runs the 2D animation-set fuzzer for a short while from the reader's test fixtures (good and
# bad files alike) and any regression inputs; fails when it finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
source "$(dirname "$0")/../brief_lib.sh"
brief_start "$@"
mkdir -p "$work/seeds"
cp "$src"/tests/fixtures/ui_images/*.a2d.txt "$work/seeds/"
run_fuzzer_kept "$bin/fuzz_ui_a2d" "$seconds" "$work" a2d "$work/seeds" "$src/tests/fixtures/ui_images/fuzz"
