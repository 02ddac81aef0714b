#!/usr/bin/env bash
# Runs each resource-file fuzzer for a short while, from seeds made here by the real tools
# (GNU tar, gzip) and from the project's own fixtures; fails when any of them finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
source "$(dirname "$0")/../brief_lib.sh"
brief_start "$@"
mkdir -p "$work"/seeds/{scanner,tar,strings,gzip} "$work"/tree/phy
(
    cd "$work/tree"
    head -c 512 /dev/zero | tr '\0' 'x' > phy/table.phy
    printf 'hello\n' > a.txt
    : > empty.txt
    for format in ustar gnu pax; do
        tar --format=$format -cf "$work/seeds/tar/$format.tar" phy a.txt empty.txt
    done
)
cp "$src/tests/fixtures/io/Localizable.strings" "$work/seeds/strings/"
cp "$src/tests/fixtures/io/Localizable.strings" "$work/seeds/gzip/plain.txt"
gzip -c "$src/tests/fixtures/io/Localizable.strings" > "$work/seeds/gzip/strings.gz"
printf '\x05\x00*WIDGET '"'"'btn1'"'"' {\n *RECT 10 20 0x1F -3.5e2 // note\n /* block */ *TEXT "Play"\n}\n' \
    > "$work/seeds/scanner/layout.txt"
status=0
for target in scanner tar strings gzip; do
    run_fuzzer_kept "$bin/fuzz_io_$target" "$seconds" "$work" "$target" "$work/seeds/$target" \
        "$src/tests/fixtures/io/fuzz/$target" || status=1
done
exit $status
