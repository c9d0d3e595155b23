#!/usr/bin/python3
"""Cross-builds the Windows probes into a sub-build folder with the mingw-w64 toolchain.

Exits 77 (the tests' skip code) when the cross compiler is not installed.
"""

import argparse
import shutil
import subprocess
import sys

SKIP = 77
TOOLS = ("x86_64-w64-mingw32-g++", "x86_64-w64-mingw32-windres")


def missing_tools() -> list[str]:
    return [tool for tool in TOOLS
            if shutil.which(tool + "-posix") is None and shutil.which(tool) is None]


def main() -> int:
    parser = argparse.ArgumentParser()
    for name in ("cmake", "generator", "source", "build", "toolchain", "version", "company",
                 "copyright", "werror"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()

    missing = missing_tools()
    if missing:
        print("SKIP: mingw-w64 is not installed (missing " + ", ".join(missing) + ")")
        return SKIP

    configure = [
        args.cmake, "-S", args.source, "-B", args.build, "-G", args.generator,
        "-DCMAKE_TOOLCHAIN_FILE=" + args.toolchain,
        "-DCMAKE_BUILD_TYPE=Release",
        "-DVELKORA_VERSION=" + args.version,
        "-DVELKORA_COMPANY_NAME=" + args.company,
        "-DVELKORA_LEGAL_COPYRIGHT=" + args.copyright,
        "-DVELKORA_WERROR=" + args.werror,
        "-DVELKORA_PYTHON=" + sys.executable,
    ]
    for step in (configure, [args.cmake, "--build", args.build]):
        if subprocess.run(step).returncode != 0:
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
