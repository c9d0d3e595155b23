#!/usr/bin/python3
"""Makes a fresh Wine prefix for the probe runs and leaves its wineserver running
(create), or ends that wineserver with all its processes and deletes the prefix
(remove). Exits 77 (the tests' skip code) when Wine is missing."""

import pathlib
import shutil
import sys

import wine

INIT_TIMEOUT_S = 120
# Long enough to bridge the gaps between probe runs; short enough that an interrupted
# test run leaves nothing behind for long.
SERVER_LINGER_S = 30


def main() -> int:
    action, prefix = sys.argv[1], pathlib.Path(sys.argv[2])
    runner = wine.find(prefix)
    if runner is None:
        return wine.SKIP
    if prefix.exists():
        runner.end_server()
        shutil.rmtree(prefix)
    if action == "remove":
        return 0

    prefix.mkdir(parents=True)
    runner.keep_server(SERVER_LINGER_S)
    result = runner.run("wineboot", "--init", timeout_s=INIT_TIMEOUT_S)
    if result.returncode != 0:
        runner.end_server()
        print(f"FAIL  wineboot --init exited {result.returncode}: {result.stderr.strip()[-400:]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
