#!/usr/bin/env bash
# Runs each resource-file fuzzer for a short while, from seeds made here by the real tools
# (GNU tar, gzip) and from the project's own fixtures; fails when any of them finds a fault.
# Usage: run_brief.sh <folder of the fuzz binaries> <source folder> [seconds]
set -euo pipefail
bin=$1
src=$2
seconds=${3:-20}
work=$bin/brief
rm -rf "$work"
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
source "$src/fuzz/brief_lib.sh"
status=0
for target in scanner tar strings gzip; do
    seeds=("$work/seeds/$target")
    if [ -d "$src/tests/fixtures/io/fuzz/$target" ]; then
        seeds+=("$src/tests/fixtures/io/fuzz/$target")
    fi
    run_fuzzer "$bin/fuzz_io_$target" "$seconds" "$work" "$target" "${seeds[@]}" || status=1
done
exit $status
