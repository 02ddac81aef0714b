#!/usr/bin/env bash
# Runs the widget keyword fuzzer for a short while, seeded with a section of each kind (the
# first byte picks the kind) and any regression inputs; fails when it finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
source "$(dirname "$0")/../brief_lib.sh"
brief_start "$@"
mkdir -p "$work/seeds"
cp "$src"/tests/fixtures/ui_widgets/*.txt "$work/seeds/"
run_fuzzer_kept "$bin/fuzz_ui_widgets" "$seconds" "$work" widgets "$work/seeds" "$src/tests/fixtures/ui_widgets/fuzz"
