#!/usr/bin/env bash
# A short run of the host's fuzzers (image decoder, text labels) from the committed image
# fixtures and two label seeds; fails when either finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
source "$(dirname "$0")/../brief_lib.sh"
brief_start "$@"
mkdir -p "$work/seeds/image" "$work/seeds/label" "$work/corpus/image" "$work/corpus/label"
cp "$src/tests/fixtures/host/"* "$work/seeds/image/"
printf '\x40\x20\x02\x10\x18\x01Dice Bowl' >"$work/seeds/label/plain"
printf '\x05\x05\x04\x30\x30\x02\xe9\xaa\xb0\xe5\xad\x90 wrapped text' >"$work/seeds/label/cjk"
# The caches Fontconfig and Pango keep for the life of the process are in the list every
# program of this build has compiled in (cmake/lsan-suppressions.txt).
export MESA_GLES_VERSION_OVERRIDE=2.0
cd "$work"
status=0
"$bin/fuzz_host_image" -max_total_time="$seconds" -rss_limit_mb=2560 "$work/corpus/image" "$work/seeds/image" \
    >"$work/image.log" 2>&1 || { tail -30 "$work/image.log"; status=1; }
"$bin/fuzz_host_label" -max_total_time="$seconds" -max_len=256 "$work/corpus/label" "$work/seeds/label" \
    >"$work/label.log" 2>&1 || { tail -30 "$work/label.log"; status=1; }
exit $status
