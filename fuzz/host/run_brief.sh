#!/usr/bin/env bash
# A short run of the host's fuzzers (image decoder, text labels) from the committed fixtures.
# Usage: fuzz/host/run_brief.sh BUILD_DIR [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder of the fuzz preset}" && pwd)
seconds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/image" "$work/label"
cp "$here/../../tests/fixtures/host/"* "$work/image/"
printf '\x40\x20\x02\x10\x18\x01Dice Bowl' >"$work/label/plain"
printf '\x05\x05\x04\x30\x30\x02\xe9\xaa\xb0\xe5\xad\x90 wrapped text' >"$work/label/cjk"
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export MESA_GLES_VERSION_OVERRIDE=2.0
cd "$work"
"$build/fuzz/host/fuzz_host_image" -max_total_time="$seconds" -rss_limit_mb=2560 image
"$build/fuzz/host/fuzz_host_label" -max_total_time="$seconds" -max_len=256 label
