"""A private D-Bus session bus on a unix socket path.

A path socket, unlike an abstract one, is reachable from inside the network
namespace. The bus activates no services: nothing the machine has installed
(a real notification daemon, a portal) can answer in place of the doubles."""

import os
import pathlib
import subprocess

from .processes import ended_with_us, stop_process

CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    def __init__(self, run_dir):
        self.run_dir = pathlib.Path(run_dir)
        self.socket = self.run_dir / "bus"
        self.address = None
        self._daemon = None

    def start(self):
        config = self.run_dir / "session-bus.conf"
        config.write_text(CONFIG.format(socket=self.socket))
        read_end, write_end = os.pipe()
        self._log = open(self.run_dir / "dbus-daemon.log", "wb")
        self._daemon = subprocess.Popen(
            ended_with_us(["dbus-daemon", f"--config-file={config}", "--nofork",
                           f"--print-address={write_end}"]),
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._log,
            stderr=subprocess.STDOUT, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as printed:
            self.address = printed.readline().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon did not start: " + (self.run_dir / "dbus-daemon.log").read_text())

    def environment(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def stop(self):
        if self._daemon is None:
            return
        stop_process(self._daemon)
        self._log.close()
        self._daemon = None
