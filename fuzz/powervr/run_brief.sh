#!/usr/bin/env bash
# Runs each PowerVR-format fuzzer (and the .ana clip reader beside them) for a short while from the seeds kept here, the files the
# PowerVR tools wrote (when ../shared/fixtures/external is present) and the regression inputs
# under tests/fixtures; fails when any of them finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
source "$(dirname "$0")/../brief_lib.sh"
brief_start "$@"
external=$src/../shared/fixtures/external
mkdir -p "$work"/seeds/{pod,pvr,pvrtc,ana}
cp "$src"/fuzz/powervr/seeds/pod/* "$work/seeds/pod/"
cp "$src"/fuzz/powervr/seeds/pvr/* "$work/seeds/pvr/"
cp "$src"/fuzz/powervr/seeds/ana/* "$work/seeds/ana/"
if [ -d "$external" ]; then
    cp "$external"/*.pod "$work/seeds/pod/" 2>/dev/null || true
    cp "$external"/*.pvr "$work/seeds/pvr/" 2>/dev/null || true
fi
# Decoder seeds: a size byte pair ahead of PVRTC words taken from a seed file's data.
for f in "$work"/seeds/pvr/pvrtc*.pvr; do
    { printf '\x04\x04'; tail -c +53 "$f"; } > "$work/seeds/pvrtc/$(basename "$f").bin"
done
status=0
for target in pod pvr pvrtc ana; do
    run_fuzzer_kept "$bin/fuzz_$target" "$seconds" "$work" "$target" "$work/seeds/$target" \
        "$src/tests/fixtures/powervr/$target" || status=1
done
exit $status
