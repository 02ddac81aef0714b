#!/usr/bin/env bash
# A five-throw game (one die less after the first throw, the other colour after the second)
# recorded headless, then replayed headless three times: every replay must log the same five
# throws and end on a last frame byte-identical to the recording's. Too long for the suite
# (about a minute); run it by hand:  tests/replay/five_throws.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
program=$build/dicebowl
[ -x "$program" ] || { echo "five_throws: $program is not built (scripts/build)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/dicebowl-five-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_DATA_HOME=$work/data

# 270 x 480: "Normal Dice" on the main screen, the dice buttons along the bottom bar.
throw() { # frame dx
    local f=$1 d=$2
    echo "$f down 0 135 380"
    echo "$((f + 8)) move 0 $((135 + d)) 360"
    echo "$((f + 12)) move 0 $((136 + d)) 320"
    echo "$((f + 14)) move 0 $((137 + d)) 280"
    echo "$((f + 15)) up 0 $((138 + d)) 250"
}
tap() { echo "$1 down 0 $2 $3"; echo "$(($1 + 3)) up 0 $2 $3"; }
{
    echo "dicebowl-input 1"
    tap 30 135 239
    throw 90 0
    tap 700 140 443          # one die less
    throw 740 5
    tap 1350 240 443         # the other colour
    throw 1390 -10
    throw 2000 15
    throw 2610 -3
    echo "3250 quit"
} >game.txt

run() { "$program" --resources "$build/res" --headless --verbose "$@" 2>&1 | grep -E '^throw [0-9]+:|^dicebowl: (line|.*: line)' || true; }

echo "recording (seed ${SEED:-drawn from the clock})"
run --size 270x480 ${SEED:+--seed "$SEED"} --input game.txt --record recording.txt --screenshot recorded.png \
    | tee recorded.throws
grep -E '^(window|language|seed|setting) ' recording.txt
count=$(wc -l <recorded.throws)
[ "$count" -eq 5 ] || { echo "five_throws: the recording made $count throws, not 5" >&2; exit 1; }
status=0
for i in 1 2 3; do
    run --replay recording.txt --screenshot replay$i.png >replay$i.throws
    if cmp -s recorded.throws replay$i.throws && cmp -s recorded.png replay$i.png; then
        echo "replay $i: the same five throws, last frame identical ($(sha256sum <replay$i.png | cut -c1-16))"
    else
        echo "replay $i: DIFFERS" >&2
        diff recorded.throws replay$i.throws >&2 || true
        cmp recorded.png replay$i.png >&2 || true
        status=1
    fi
done
exit $status
