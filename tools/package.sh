#!/usr/bin/env bash
# Builds the Debian package of the program: build/package/velkora_<version>_<arch>.deb,
# installed with `apt install ./build/package/velkora_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

# The configuration the tests build (-O2, hardened), without the tests and benchmarks and so
# without their tooling; the package strips its debug data.
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DVELKORA_TESTS=OFF
cmake --build build/package -j "$(nproc)" --target velkora velkora_theme_icons velkora_documents
(cd build/package && cpack -G DEB)
ls build/package/velkora_*.deb
