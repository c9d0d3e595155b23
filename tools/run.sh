#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it against the demo service.
#   tools/run.sh [-- PROGRAM-ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
[[ ${1:-} == -- ]] && shift
tools/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target velkora
exec tools/run-demo.sh build/release/velkora "$@"
