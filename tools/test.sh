#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all tiers on the normal build, then the
# unit and conformance tiers again under AddressSanitizer and UBSan, then each parser's fuzz
# target for a short while under the same sanitizers.
#   tools/test.sh [TIER]
# TIER runs one tier alone on the normal build: unit, conformance, pages, e2e, install or
# windows (a CTest label), or asan or fuzz (their own builds).
#
# It prints each build's last progress line, each tier's summary and every failure in full; the
# whole output of every step, the package installation's too, is in build/logs/.
# VELKORA_VERBOSE=1 prints it all as it comes.
set -euo pipefail
cd "$(dirname "$0")/.."
only=${1:-}
case $only in
  "" | unit | conformance | pages | e2e | install | windows | asan | fuzz) ;;
  *)
    echo "usage: tools/test.sh [unit|conformance|pages|e2e|install|windows|asan|fuzz]" >&2
    exit 2
    ;;
esac
source tools/output.sh
quietly install-deps tools/install-deps.sh

if [[ -z $only ]]; then
  if ! tools/format.sh --check; then
    echo "format check failed" >&2
    exit 1
  fi
  echo "format: every C++ file is formatted"
fi

jobs=$(nproc)
status=0
if [[ $only != asan && $only != fuzz ]]; then
  quietly configure-test cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKORA_WERROR=ON
  build build-test build/test -j "$jobs"
  # The end-to-end and install tests share one lock (each starts its own display, bus and
  # engine), so CTest runs them one by one whatever -j says.
  if [[ $only == e2e || $only == install ]]; then
    tier "$only" --test-dir build/test -L "^$only\$" || status=1
    exit "$status"
  elif [[ -n $only ]]; then
    tier "$only" --test-dir build/test -L "^$only\$" -j "$jobs" || status=1
    exit "$status"
  fi
  tier tiers-test --test-dir build/test -LE 'e2e|install' -j "$jobs" || status=1
  tier e2e-install --test-dir build/test -L 'e2e|install' || status=1
fi

if [[ -z $only || $only == asan ]]; then
  quietly configure-asan cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKORA_WERROR=ON \
    -DVELKORA_SANITIZE=ON -DVELKORA_GTK=OFF
  build build-asan build/asan -j "$jobs"
  tier asan --test-dir build/asan -L 'unit|conformance' -j "$jobs" || status=1
fi
[[ $only == asan ]] && exit "$status"

# libFuzzer needs clang; clang-16 has std::expected only with libc++. A crash, a sanitizer report,
# a hang or a runaway allocation ends the target with an error and fails the run.
fuzz_seconds=${VELKORA_FUZZ_SECONDS:-30}
quietly configure-fuzz env CC=clang-16 CXX=clang++-16 cmake -S . -B build/fuzz -G Ninja -DVELKORA_GTK=OFF \
  -DVELKORA_FUZZ=ON -DVELKORA_SANITIZE=ON -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ \
  -DCMAKE_CXX_STANDARD_LIBRARIES=-l:libstdc++.so.6
build build-fuzz build/fuzz -j "$jobs" --target url_fuzz urlpattern_fuzz json_args_fuzz
for target in url urlpattern json_args; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  if quietly "fuzz-$target" "build/fuzz/tools/fuzz/${target}_fuzz" -max_total_time="$fuzz_seconds" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="build/fuzz/$target-" "$corpus"; then
    [[ $verbose == 1 ]] || echo "fuzz $target: $(grep -E '^Done [0-9]+ runs' "$log_dir/fuzz-$target.log" || echo done)"
  else
    status=1
  fi
done
exit "$status"
