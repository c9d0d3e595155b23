"""Running Windows programs under Wine for the tests: no display, no Wine log, and no
process left behind once the prefix is removed."""

import os
import pathlib
import shutil
import subprocess
import tempfile
from dataclasses import dataclass

SKIP = 77


@dataclass
class Outcome:
    returncode: int | None  # None: killed at the time limit
    stdout: str
    stderr: str


class Wine:
    def __init__(self, wine: str, wineserver: str, prefix: pathlib.Path) -> None:
        self.wine = wine
        self.wineserver = wineserver
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(WINEPREFIX=str(prefix), WINEDEBUG="-all",
                        # No runtime installers for .NET or the HTML engine in a fresh prefix.
                        WINEDLLOVERRIDES="mscoree,mshtml=")

    def keep_server(self, seconds: int) -> None:
        """Starts the prefix's wineserver so that it outlives each program by `seconds`:
        the programs after the first then skip Wine's slow start."""
        subprocess.run([self.wineserver, f"-p{seconds}"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

    def run(self, *command: str, timeout_s: float) -> Outcome:
        # Files, not pipes: Wine's own service processes inherit the handles and live on
        # after the program, so reading a pipe to its end would wait for them.
        with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
            process = subprocess.Popen([self.wine, *command], env=self.env,
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=err)
            try:
                returncode = process.wait(timeout=timeout_s)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                self.end_server()
                returncode = None
            out.seek(0)
            err.seek(0)
            return Outcome(returncode, out.read(), err.read())

    def end_server(self) -> None:
        """Ends the prefix's wineserver and every process of the prefix, and waits for it."""
        subprocess.run([self.wineserver, "-k"], env=self.env, capture_output=True)
        subprocess.run([self.wineserver, "-w"], env=self.env, capture_output=True)


def find(prefix: pathlib.Path) -> Wine | None:
    wine = shutil.which("wine") or shutil.which("wine64")
    wineserver = shutil.which("wineserver")
    if wine is None or wineserver is None:
        print("SKIP: Wine is not installed (wine, wine64)")
        return None
    return Wine(wine, wineserver, prefix)
