#!/usr/bin/env bash
# A short run of the recording reader's fuzzer from the committed scripts and a recording; fails
# when it finds a fault. Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
source "$(dirname "$0")/../brief_lib.sh"
brief_start "$@"
mkdir -p "$work/seeds"
cp "$src/tests/game/scripts/"*.txt "$src/docs/input-example.txt" "$src/fuzz/replay/recording.txt" "$work/seeds/"
run_fuzzer "$bin/fuzz_replay_script" "$seconds" "$work" replay "$work/seeds"
