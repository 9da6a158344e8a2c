#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the plug-in, installs the VST3 bundle
# into ~/.vst3 and shows it loading and running in a small console host.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQV_INSTALL_PLUGIN=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF
cmake --build "$root/build-release" -j "$(nproc)"

bundle="$HOME/.vst3/QV Calvexa.vst3"
echo "Installed: $bundle"

# A host's view of the installed bundle: names, parameters, audio through,
# state saved and restored.
host=$(find "$root/build-release" -type f -name qv_host -perm -u+x -print -quit)
QV_HID_BACKEND=${QV_HID_BACKEND:-simulated} "$host" "$bundle"

# The hardware link against a simulated unit: connection, a knob turned on the
# unit reaching the host, a host change reaching the unit and echoed.
"$root/build-release/qv_link_demo"
