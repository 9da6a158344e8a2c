#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# checks), writes the seed corpus and runs every fuzzer for the given number
# of seconds. Exits non-zero when a fuzzer finds a crash, a sanitizer report or
# a broken promise; the reproducer lands in the crash folder it names.
#
#   scripts/run-fuzzers.sh 30            # a short CI run
#   scripts/run-fuzzers.sh 3600          # a longer hunt; the corpus grows in place
#
# Environment: QV_FUZZ_BUILD_DIR (default build-fuzz), QV_FUZZ_JOBS (default 6),
# QV_FUZZ_TARGETS (default "chunk qvrp aupreset vstpreset tfx"), QV_FUZZ_SEED
# (default 1, so that a short run takes the same path each time; 0 lets
# libFuzzer pick one).
set -euo pipefail

seconds=${1:?usage: run-fuzzers.sh <seconds per fuzzer>}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QV_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${QV_FUZZ_JOBS:-6}
targets=${QV_FUZZ_TARGETS:-chunk qvrp aupreset vstpreset tfx}
seed=${QV_FUZZ_SEED:-1}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PROJECT_INCLUDE="$root/cmake/Fuzz.cmake" -DQV_BUILD_FUZZERS=ON \
    -DQV_SANITIZE="address;undefined;fuzzer-no-link" \
    -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" -j "$jobs" --target qv_fuzzers

seeds="$build/corpus/seeds"
"$build/qv_fuzz_seed_corpus" "$seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()

for target in $targets; do
    work="$build/corpus/$target"
    crashes="$build/crashes/$target"
    log="$build/logs/$target.log"
    mkdir -p "$work" "$crashes" "$build/logs"
    # libFuzzer is chatty: its whole output goes to a log, a line per target here.
    if "$build/qv_fuzz_$target" -max_total_time="$seconds" -seed="$seed" -timeout=20 -rss_limit_mb=4096 \
            -max_len=262144 -artifact_prefix="$crashes/" -print_final_stats=1 \
            "$work" "$seeds/$target" >"$log" 2>&1; then
        echo "ok: qv_fuzz_$target, $(grep -o 'Done [0-9]* runs' "$log" | tail -n 1) (log: $log)"
    else
        echo "!! qv_fuzz_$target failed (log: $log)" >&2
        failed+=("$target")
    fi
done

# The reasons last, so that the end of the output says what went wrong.
for target in "${failed[@]}"; do
    log="$build/logs/$target.log"
    echo "===== qv_fuzz_$target: end of its log" >&2
    grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse)' "$log" | tail -n 60 >&2
    for reproducer in "$build/crashes/$target"/*; do
        [[ -f "$reproducer" ]] || continue
        echo "reproducer $reproducer ($(stat -c %s "$reproducer") bytes), first bytes:" >&2
        od -A d -t x1z -N 256 "$reproducer" >&2
    done
done

if ((${#failed[@]})); then
    echo "FAIL: fuzzers that failed: ${failed[*]}" >&2
    exit 1
fi
