#!/usr/bin/env bash
# Builds the plug-in and runs every test suite. Suites labelled `model` (code
# that needs no window) run with no display at all; the others run under Xvfb.
#
#   scripts/run-tests.sh          the normal build and all tests
#   scripts/run-tests.sh --all    also the AddressSanitizer+UBSan build (all
#                                 tests) and the ThreadSanitizer build (the
#                                 suites labelled `threaded`)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QV_JOBS:-$(nproc)}
all=0
[[ "${1:-}" == "--all" ]] && all=1

export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime

build () {
    local dir=$1
    shift
    echo "=== $(basename "$dir"): configure and build"
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

# run_tests <build folder> <ctest arguments>...
run_tests () {
    local dir=$1
    shift
    local ctest_args=(--test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 "$@")
    echo "=== $(basename "$dir"): tests of code that needs no window, with no display"
    env -u DISPLAY -u WAYLAND_DISPLAY ctest "${ctest_args[@]}" -L model --no-tests=error
    echo "=== $(basename "$dir"): the other tests, under Xvfb"
    local gui_args=(-LE model --no-tests=error)
    [[ " $* " == *" -L "* ]] && gui_args=(-LE model --no-tests=ignore)
    xvfb-run -a -s "-screen 0 1280x800x24" ctest "${ctest_args[@]}" "${gui_args[@]}"
}

build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
bash "$root/scripts/check-plugin-definitions.sh" "$root/build"
run_tests "$root/build"

if ((all)); then
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
        -DQV_SANITIZE="address;undefined" -DQV_BUILD_BENCHMARKS=OFF
    run_tests "$root/build-asan"

    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    build "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQV_SANITIZE=thread -DQV_BUILD_BENCHMARKS=OFF
    run_tests "$root/build-tsan" -L threaded
fi
