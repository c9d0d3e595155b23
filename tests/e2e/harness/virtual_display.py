"""A virtual X display (Xvfb) with its own authorization cookie, and
screenshots of it."""

import os
import pathlib
import secrets
import struct
import subprocess

from .processes import ended_with_us, stop_process
from .waiting import wait_until

FAMILY_WILD = 0xFFFF


class VirtualDisplay:
    def __init__(self, run_dir, size=(1920, 1080)):
        self.run_dir = pathlib.Path(run_dir)
        self.size = size
        self.authority = self.run_dir / "Xauthority"
        self.name = None
        self._server = None

    def start(self, timeout=15.0):
        cookie = secrets.token_bytes(16)
        # The server accepts the cookie for any display; the entry for the
        # display's own number is added once Xvfb has chosen it.
        self.authority.write_bytes(_auth_entry(FAMILY_WILD, b"", b"", cookie))
        self.authority.chmod(0o600)
        read_end, write_end = os.pipe()
        self._log = open(self.run_dir / "xvfb.log", "wb")
        width, height = self.size
        self._server = subprocess.Popen(
            ended_with_us(["Xvfb", "-displayfd", write_end, "-screen", "0", f"{width}x{height}x24",
                           "-nolisten", "tcp", "-auth", self.authority, "-noreset"]),
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._log,
            stderr=subprocess.STDOUT, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start: " + (self.run_dir / "xvfb.log").read_text())
        self.name = f":{number}"
        subprocess.run(["xauth", "-f", str(self.authority), "add", self.name,
                        "MIT-MAGIC-COOKIE-1", cookie.hex()], check=True)
        wait_until(lambda: pathlib.Path(f"/tmp/.X11-unix/X{number}").exists(), timeout,
                   message="the X socket")

    def environment(self):
        return {"DISPLAY": self.name, "XAUTHORITY": str(self.authority)}

    def screenshot(self, path, window=None):
        """Saves the screen, or one window by its X id, as PNG; returns the path."""
        path = pathlib.Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        target = "root" if window is None else hex(window)
        subprocess.run(["import", "-display", self.name, "-window", target, f"png:{path}"],
                       env={**os.environ, **self.environment()}, check=True, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        return path

    def stop(self):
        if self._server is None:
            return
        stop_process(self._server)
        self._log.close()
        self._server = None


def _auth_entry(family, address, number, cookie):
    """One record of an Xauthority file; FamilyWild with no address matches every host."""
    def counted(data):
        return struct.pack(">H", len(data)) + data

    return (struct.pack(">H", family) + counted(address) + counted(number)
            + counted(b"MIT-MAGIC-COOKIE-1") + counted(cookie))
