#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all tiers on the normal build, then the
# unit and conformance tiers again under AddressSanitizer and UBSan, then each parser's fuzz
# target for a short while under the same sanitizers.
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

# libFuzzer needs clang; clang-16 has std::expected only with libc++. A crash, a sanitizer report,
# a hang or a runaway allocation ends the target with an error and fails the run.
fuzz_seconds=${VELKORA_FUZZ_SECONDS:-30}
CC=clang-16 CXX=clang++-16 cmake -S . -B build/fuzz -G Ninja -DVELKORA_GTK=OFF -DVELKORA_FUZZ=ON -DVELKORA_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ -DCMAKE_CXX_STANDARD_LIBRARIES=-l:libstdc++.so.6
cmake --build build/fuzz -j "$jobs" --target url_fuzz urlpattern_fuzz json_args_fuzz
for target in url urlpattern json_args; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  "build/fuzz/tools/fuzz/${target}_fuzz" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/$target-" "$corpus"
done
