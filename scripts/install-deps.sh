#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: it
# only runs apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    libfftw3-dev
    fonts-lato fonts-dejavu-core
    xvfb xauth
    clang libclang-rt-14-dev clang-format-14
)

if [[ "${QV_WITH_THIRD_PARTY_HOST:-0}" == 1 ]]; then
    packages+=(ardour)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A roomy compiler cache: three build configurations share it.
if command -v ccache >/dev/null; then
    ccache --max-size=20G >/dev/null
fi
