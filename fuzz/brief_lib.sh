# Shared by the short CI fuzz runs (source it): one libFuzzer binary for a while over a corpus
# of its own and the given seed folders, reporting its last line, or the log when it faults.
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
