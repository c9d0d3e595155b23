#!/usr/bin/env bash
# Formats every C++ file of the repository in place with Debian's clang-format and .clang-format.
#   tools/format.sh            format in place
#   tools/format.sh --check    change nothing; list the files that are not formatted, fail if any
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in')
if [[ ${1:-} == --check ]]; then
  unformatted=()
  for f in "${files[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || unformatted+=("$f")
  done
  if [[ ${#unformatted[@]} -gt 0 ]]; then
    printf 'not formatted (run tools/format.sh): %s\n' "${unformatted[@]}" >&2
    exit 1
  fi
  exit 0
fi
clang-format --style=file -i "${files[@]}"
