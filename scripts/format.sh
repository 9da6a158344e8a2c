#!/usr/bin/env bash
# Formats C++ sources with clang-format 14 and the checked-in .clang-format.
#
#   scripts/format.sh                  every tracked C/C++ source of our own
#   scripts/format.sh <file>...        only these files
#   scripts/format.sh --check [file...] changes nothing; lists the files that are
#                                      not formatted and fails if there are any
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

clang_format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$clang_format" >/dev/null; then
    echo "format.sh: $clang_format not found (scripts/install-deps.sh installs it)" >&2
    exit 2
fi

check=0
if [[ "${1:-}" == "--check" ]]; then
    check=1
    shift
fi

# Our own code only: nothing third-party or generated is tracked in these folders.
source_folders=(modules source platform tests tools benchmarks fuzz)
source_patterns=('*.h' '*.hpp' '*.c' '*.cc' '*.cpp' '*.mm')

files=()
if (($#)); then
    files=("$@")
else
    existing=()
    for folder in "${source_folders[@]}"; do
        [[ -d "$folder" ]] && existing+=("$folder")
    done
    pathspecs=()
    for folder in "${existing[@]}"; do
        for pattern in "${source_patterns[@]}"; do
            pathspecs+=("$folder/$pattern")
        done
    done
    mapfile -t files < <(git ls-files -- "${pathspecs[@]}")
fi

((${#files[@]})) || exit 0

jobs=${QV_JOBS:-$(nproc)}

if ((check)); then
    # Each clang-format call names its file when it would change it.
    mapfile -t unformatted < <(printf '%s\n' "${files[@]}" \
        | xargs -d '\n' -n 1 -P "$jobs" sh -c \
            '"$0" --style=file --dry-run -Werror "$1" >/dev/null 2>&1 || printf "%s\n" "$1"' "$clang_format" \
        | sort)
    if ((${#unformatted[@]})); then
        echo "Not formatted (run scripts/format.sh on them):" >&2
        printf '  %s\n' "${unformatted[@]}" >&2
        exit 1
    fi
    echo "All ${#files[@]} C++ files are formatted."
    exit 0
fi

printf '%s\n' "${files[@]}" | xargs -d '\n' -n 16 -P "$jobs" "$clang_format" --style=file -i
