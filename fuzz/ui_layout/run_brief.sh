#!/usr/bin/env bash
# Runs the layout reader's fuzzer for a short while from the reader's test layouts (good and
# broken ones alike), the demo's layouts and any regression inputs, with the keyword
# dictionary; fails when it finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
source "$(dirname "$0")/../brief_lib.sh"
brief_start "$@"
mkdir -p "$work/seeds"
cp "$src"/tests/fixtures/ui_windows/*.ui2 "$src"/tests/fixtures/ui_windows/scripted/*.ui2 "$work/seeds/" 2>/dev/null || true
for f in "$src"/data/demo_ui/*.ui2; do cp "$f" "$work/seeds/demo_$(basename "$f")"; done
run_fuzzer_kept "$bin/fuzz_ui_layout" "$seconds" "$work" layout "$work/seeds" "$src/tests/fixtures/ui_windows/fuzz" \
    -dict="$src/fuzz/ui_layout/ui2.dict" -close_fd_mask=1
