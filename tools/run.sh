#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it against the demo service.
#   tools/run.sh [-- PROGRAM-ARGS...]
# The package installation's and the build's output are in build/logs/ (printed when it fails); VELKORA_VERBOSE=1 prints it all.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ ${1:-} == -- ]] && shift
source tools/output.sh
quietly install-deps tools/install-deps.sh

quietly configure-release cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
build build-release build/release -j "$(nproc)" --target velkora
exec tools/run-demo.sh build/release/velkora "$@"
