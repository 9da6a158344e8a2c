#!/usr/bin/env bash
# Checks that the plug-in's shared library needs only libraries every desktop
# Linux has, so that the bundle loads on a machine with nothing but a host
# installed. Libraries the plug-in can do without (libudev for hot-plug
# notices) are opened at run time and must not appear here.
# Usage: .ci/bundle-dependencies.sh <bundle.vst3>
set -euo pipefail

bundle=${1:?usage: $0 <bundle.vst3>}
library=$(find "$bundle/Contents/x86_64-linux" -maxdepth 1 -name '*.so' -print -quit)
[[ -n "$library" ]] || { echo "no shared library in $bundle" >&2; exit 1; }

allowed=(
    libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1
    libpthread.so.0 libdl.so.2 librt.so.1 ld-linux-x86-64.so.2
    libz.so.1 libpng16.so.16 libjpeg.so.62 libfreetype.so.6 libfontconfig.so.1
)

status=0
while read -r needed; do
    if [[ " ${allowed[*]} " != *" $needed "* ]]; then
        echo "$library needs $needed, which a desktop Linux may not have" >&2
        status=1
    fi
done < <(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

if ((status == 0)); then
    echo "bundle dependencies: $(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')"
fi
exit $status
