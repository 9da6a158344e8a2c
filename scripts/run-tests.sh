#!/usr/bin/env bash
# Builds the plug-in and runs every test suite under Xvfb.
#
#   scripts/run-tests.sh          the normal build and all tests
#   scripts/run-tests.sh --all    also the AddressSanitizer+UBSan build (all
#                                 tests) and the ThreadSanitizer build (the
#                                 tests of threaded code)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QV_JOBS:-$(nproc)}
all=0
[[ "${1:-}" == "--all" ]] && all=1

export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime

build_and_test () {
    local dir=$1 filter=$2
    shift 2
    echo "=== $(basename "$dir"): configure and build"
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    echo "=== $(basename "$dir"): tests"
    local ctest_args=(--test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 600)
    [[ -n "$filter" ]] && ctest_args+=(-R "$filter")
    xvfb-run -a -s "-screen 0 1280x800x24" ctest "${ctest_args[@]}"
}

build_and_test "$root/build" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo

if ((all)); then
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    build_and_test "$root/build-asan" "" -DCMAKE_BUILD_TYPE=Debug \
        -DQV_SANITIZE="address;undefined" -DQV_BUILD_BENCHMARKS=OFF

    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    build_and_test "$root/build-tsan" "Threaded" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQV_SANITIZE=thread -DQV_BUILD_BENCHMARKS=OFF
fi
