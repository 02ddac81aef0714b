#!/usr/bin/env bash
# A short run of the game's fuzzers (input scripts, save files) from the committed scripts and
# a few save files; fails when either finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
source "$(dirname "$0")/../brief_lib.sh"
brief_start "$@"
mkdir -p "$work/seeds/script" "$work/seeds/save"
cp "$src/tests/game/scripts/"*.txt "$src/docs/input-example.txt" "$work/seeds/script/"
# A first-start file (one record, the settings block) and two broken ones.
{ printf 'DICE\x64\x00\x00\x00'; head -c 152 /dev/zero; printf '_set\x03\x00\x00\x00\x00\x00\x80\x3f\x00\x00\x00\x00'; head -c 16 /dev/zero; } >"$work/seeds/save/first"
printf '_set\x09\x00\x00\x00' >"$work/seeds/save/settings_only"
printf 'DICE\x64\x00' >"$work/seeds/save/cut"
status=0
run_fuzzer "$bin/fuzz_input_script" "$seconds" "$work" script "$work/seeds/script" || status=1
run_fuzzer "$bin/fuzz_save_file" "$seconds" "$work" save "$work/seeds/save" || status=1
exit $status
