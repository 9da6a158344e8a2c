#!/usr/bin/env bash
# Fails when a test-only setting reaches the shipped plug-in: reads the compile
# command of every file the VST3 bundle is built from (the plug-in target and
# every library it links, JUCE included) and looks for the definitions that
# only test programs and tools may have.
#
#   scripts/check-plugin-definitions.sh [build folder]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# Keep in step with QV_TEST_ONLY_DEFINITIONS in cmake/Juce.cmake.
test_only='-D *(JUCE_MODAL_LOOPS_PERMITTED|JUCE_PLUGINHOST_[A-Z0-9_]+|QV_TEST_[A-Z0-9_]+)(=[^ ]*)?( |$)'

# The compile commands of a target and everything it links, read whole
# before anything searches them: a search that stops at its first match
# (grep -q) would close the pipe while ninja still writes, and ninja's
# SIGPIPE would then decide the answer, by the machine's load.
commands_of () {
    local target=$1 commands
    if ! commands=$(ninja -C "$build" -t commands "$target"); then
        echo "check-plugin-definitions: cannot read the build commands of $target in $build; the check is blind" >&2
        exit 2
    fi
    printf '%s\n' "$commands"
}

# The check must be able to see a test-only setting where one belongs, or it
# proves nothing.
support_commands=$(commands_of qv_test_support) || exit 2
if ! grep -Eq -- "$test_only" <<<"$support_commands"; then
    echo "check-plugin-definitions: the test support library shows no test-only setting; the check is blind" >&2
    exit 2
fi

plugin_commands=$(commands_of Calvexa_VST3) || exit 2
compiled=$(grep -c -- ' -c ' <<<"$plugin_commands" || true)
found=$(grep -Eo -- "$test_only" <<<"$plugin_commands" | sort | uniq -c || true)

if [[ -n "$found" ]]; then
    echo "check-plugin-definitions: test-only settings in the plug-in's build:" >&2
    echo "$found" >&2
    grep -E -- "$test_only" <<<"$plugin_commands" | grep -Eo -- ' -o [^ ]+' | sed 's/ -o /  in /' >&2
    exit 1
fi

echo "check-plugin-definitions: $compiled files compiled into the plug-in, none with a test-only setting"
