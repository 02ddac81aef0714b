# Shared by the short CI fuzz runs (fuzz/*/run_brief.sh source it).

# brief_start "$@": reads a run_brief.sh's arguments (folder of the fuzz binaries, source folder,
# optional seconds, 20 unless given) into bin, src and seconds, and empties the work folder,
# work=bin/brief, left from a run before.
brief_start()
{
    bin=$(cd "${1:?folder of the fuzz binaries}" && pwd)
    src=$(cd "${2:?source folder}" && pwd)
    seconds=${3:-20}
    work=$bin/brief
    rm -rf "$work"
    mkdir -p "$work"
}

# One libFuzzer binary for a while over a corpus of its own and the given seed folders,
# reporting its last line, or the log when it faults.
# Usage: run_fuzzer BINARY SECONDS WORK NAME SEED_DIR...  (corpus WORK/corpus/NAME, log WORK/NAME.log)
# The fuzzer runs inside WORK, so any scratch file it makes stays there.
run_fuzzer()
{
    local binary=$1 seconds=$2 work=$3 name=$4
    shift 4
    local corpus=$work/corpus/$name
    mkdir -p "$corpus"
    echo "== $(basename "$binary") for ${seconds}s"
    if ! (cd "$work" && "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$work/" "$corpus" "$@") > "$work/$name.log" 2>&1; then
        echo "$(basename "$binary") found a fault; see $work/$name.log" >&2
        tail -30 "$work/$name.log" >&2
        return 1
    fi
    tail -1 "$work/$name.log"
}

# run_fuzzer over SEED_DIR and, when that folder exists, the kept regression inputs in KEPT_DIR;
# any FLAG goes to the fuzzer.
# Usage: run_fuzzer_kept BINARY SECONDS WORK NAME SEED_DIR KEPT_DIR [FLAG...]
run_fuzzer_kept()
{
    local binary=$1 seconds=$2 work=$3 name=$4 seeds=$5 kept=$6
    shift 6
    if [ -d "$kept" ]; then
        set -- "$kept" "$@"
    fi
    run_fuzzer "$binary" "$seconds" "$work" "$name" "$seeds" "$@"
}
