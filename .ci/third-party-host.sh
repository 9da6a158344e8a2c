#!/usr/bin/env bash
# Has a third-party host (Ardour's VST3 scanner) load the plug-in bundle and
# checks what it reports: name, vendor, version, category and channel counts.
#
#   .ci/third-party-host.sh <path to .vst3 bundle>
#
# The scanner exits 0 even when it cannot load the module, so the verdict
# comes from the <VST3Info ...> line it prints for each plug-in class found.
# It needs the Debian package `ardour` (apt-get install -y --no-install-recommends ardour).
set -euo pipefail

expected_name="QV Calvexa"
expected_vendor="Quorvane"
expected_version="1.3.1"
expected_category="Fx"
expected_inputs=2
expected_outputs=2
expected_midi_inputs=0
expected_midi_outputs=0

ardour_lib_dir="${ARDOUR_LIB_DIR:-/usr/lib/ardour7}"
scanner="$ardour_lib_dir/ardour-vst3-scanner"

if [[ $# -ne 1 ]]; then
    echo "usage: $0 <bundle.vst3>" >&2
    exit 2
fi

bundle="$1"

if [[ ! -d "$bundle" ]]; then
    echo "FAIL: no plug-in bundle at '$bundle'" >&2
    exit 1
fi

if [[ ! -x "$scanner" ]]; then
    echo "FAIL: Ardour's VST3 scanner is not installed ($scanner);" \
         "install it with: apt-get install -y --no-install-recommends ardour" >&2
    exit 2
fi

# The scanner writes its cache under $HOME/.cache: keep it out of the real home.
scratch_home="$(mktemp -d)"
trap 'rm -rf "$scratch_home"' EXIT
scan_log="$scratch_home/scan.log"

status=0
HOME="$scratch_home" LD_LIBRARY_PATH="$ardour_lib_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    timeout 120 "$scanner" -f -v "$bundle" >"$scan_log" 2>&1 || status=$?

mapfile -t info_lines < <(grep -o '<VST3Info [^>]*>' "$scan_log" || true)

if [[ ${#info_lines[@]} -ne 1 ]]; then
    echo "FAIL: expected one <VST3Info> line from the scanner, found ${#info_lines[@]} (scanner exit status $status)" >&2
    cat "$scan_log" >&2
    exit 1
fi

info="${info_lines[0]}"
echo "$info"

# Value of attribute $1 in the VST3Info line (attributes are space-separated).
attribute() {
    sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p" <<<"$info"
}

failures=0

expect() {
    local what="$1" actual="$2" expected="$3"
    if [[ "$actual" == "$expected" ]]; then
        echo "ok: $what is '$actual'"
    else
        echo "FAIL: $what is '$actual', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
}

expect name "$(attribute name)" "$expected_name"
expect vendor "$(attribute vendor)" "$expected_vendor"
expect version "$(attribute version)" "$expected_version"
expect "input channels" "$(attribute n_inputs)" "$expected_inputs"
expect "output channels" "$(attribute n_outputs)" "$expected_outputs"
expect "MIDI inputs" "$(attribute n_midi_inputs)" "$expected_midi_inputs"
expect "MIDI outputs" "$(attribute n_midi_outputs)" "$expected_midi_outputs"

# The category is a "|"-separated list of sub-categories.
category="$(attribute category)"
if [[ "|$category|" == *"|$expected_category|"* ]]; then
    echo "ok: category '$category' contains '$expected_category'"
else
    echo "FAIL: category '$category' does not contain '$expected_category'" >&2
    failures=$((failures + 1))
fi

if [[ $failures -ne 0 ]]; then
    echo "FAIL: $failures check(s) failed; scanner output follows" >&2
    cat "$scan_log" >&2
    exit 1
fi

echo "PASS: the third-party host reads the bundle as expected"
