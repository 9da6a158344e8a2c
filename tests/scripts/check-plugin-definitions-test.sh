#!/usr/bin/env bash
# Tests scripts/check-plugin-definitions.sh on small ninja build folders made
# here: a clean plug-in build passes; a test-only setting planted in one file
# of the plug-in's build is caught; a build whose test support library shows
# no test-only setting, or that ninja cannot read, makes the check say it is
# blind. The command lists are long (more than a pipe holds), so a search
# that stopped reading early would cut ninja off; the clean case runs many
# times on one CPU that a busy loop shares, and must give one answer.
#
#   tests/scripts/check-plugin-definitions-test.sh [runs under load]   (default 20)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-plugin-definitions.sh"
runs=${1:-20}
scratch=$(mktemp -d)
busy=""
trap '[[ -n "$busy" ]] && kill "$busy" 2>/dev/null; rm -rf "$scratch"' EXIT

# make_build <folder> <define on the support library's files> <define on one plug-in file>
make_build () {
    local dir=$1 support_define=$2 planted_define=$3 files=400 i
    local flags="-O2 -g -fPIC -fvisibility=hidden -I/usr/share/juce/modules -I$dir/include/qv_core -I$dir/include/qv_parameters"
    mkdir -p "$dir"
    {
        echo 'rule cc'
        echo '  command = c++ $flags -c $in -o $out'
        echo 'rule link'
        echo '  command = c++ -shared $in -o $out'
        for ((i = 0; i < files; ++i)); do
            echo "build support/s$i.o: cc src/support$i.cpp"
            echo "  flags = $flags -DQV_SUPPORT_FILE=$i $support_define"
            echo "build plugin/p$i.o: cc src/plugin$i.cpp"
            if ((i == files - 1)); then
                echo "  flags = $flags -DJUCE_WEB_BROWSER=0 -DJucePlugin_Build_VST3=1 $planted_define"
            else
                echo "  flags = $flags -DJUCE_WEB_BROWSER=0 -DJucePlugin_Build_VST3=1"
            fi
        done
        echo "build libqv_test_support.a: link $(for ((i = 0; i < files; ++i)); do printf 'support/s%d.o ' "$i"; done)"
        echo 'build qv_test_support: phony libqv_test_support.a'
        echo "build Calvexa.so: link $(for ((i = 0; i < files; ++i)); do printf 'plugin/p%d.o ' "$i"; done)"
        echo 'build Calvexa_VST3: phony Calvexa.so'
    } >"$dir/build.ninja"
}

failures=0

# expect <exit status> <what> <build folder>
expect () {
    local wanted=$1 what=$2 dir=$3 status=0
    bash "$check" "$dir" >"$scratch/out" 2>&1 || status=$?
    if ((status != wanted)); then
        echo "FAIL: $what: exit $status, expected $wanted" >&2
        sed 's/^/    /' "$scratch/out" >&2
        failures=$((failures + 1))
    fi
}

make_build "$scratch/clean" "-DJUCE_MODAL_LOOPS_PERMITTED=1" ""
make_build "$scratch/planted" "-DJUCE_MODAL_LOOPS_PERMITTED=1" "-DQV_TEST_PLANTED=1"
make_build "$scratch/blind" "" ""

expect 0 "a clean plug-in build" "$scratch/clean"
expect 1 "a test-only setting planted in the plug-in's last file" "$scratch/planted"
expect 2 "a test support library without test-only settings" "$scratch/blind"
expect 2 "a folder ninja cannot read" "$scratch/none"

# One CPU, shared with a busy loop: the check and ninja take turns with it.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')
taskset -c "$cpu" bash -c 'while :; do :; done' &
busy=$!

for ((run = 1; run <= runs; ++run)); do
    status=0
    taskset -c "$cpu" bash "$check" "$scratch/clean" >"$scratch/out" 2>&1 || status=$?
    if ((status != 0)); then
        echo "FAIL: run $run of $runs under load: exit $status" >&2
        sed 's/^/    /' "$scratch/out" >&2
        failures=$((failures + 1))
    fi
done

if ((failures)); then
    echo "check-plugin-definitions-test: $failures failure(s)" >&2
    exit 1
fi

echo "check-plugin-definitions-test: every case as expected; $runs runs under load gave one answer"
