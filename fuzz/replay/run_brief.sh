#!/usr/bin/env bash
# A short run of the recording reader's fuzzer from the committed scripts and a recording; fails
# when it finds a fault. Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
bin=$(cd "${1:?folder of the fuzz binaries}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
seconds=${3:-20}
work=$bin/brief
rm -rf "$work"
mkdir -p "$work/seeds"
cp "$src/tests/game/scripts/"*.txt "$src/docs/input-example.txt" "$src/fuzz/replay/recording.txt" "$work/seeds/"
source "$src/fuzz/brief_lib.sh"
run_fuzzer "$bin/fuzz_replay_script" "$seconds" "$work" replay "$work/seeds"
