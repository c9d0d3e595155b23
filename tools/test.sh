#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all tiers on the normal build, then the
# unit and conformance tiers again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKORA_WERROR=ON
cmake --build build/test -j "$jobs"
# The end-to-end and install tiers start real programs under virtual displays: fewer at a time.
ctest --test-dir build/test --output-on-failure -LE 'e2e|install' -j "$jobs"
ctest --test-dir build/test --output-on-failure -L 'e2e|install' -j 2

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKORA_WERROR=ON -DVELKORA_SANITIZE=ON -DVELKORA_GTK=OFF
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -L 'unit|conformance' -j "$jobs"
