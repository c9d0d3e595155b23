"""A real window manager on the virtual display (Debian's metacity), for tests where
focus and stacking matter: it decides, as on a desktop, whether a window that asks to
come forward may take the focus from the application in use."""

import subprocess

from .processes import ended_with_us, stop_process
from .waiting import wait_until
from .x_windows import connect


class WindowManager:
    def __init__(self, run_dir, display, bus):
        self._log_path = run_dir / "window-manager.log"
        self._display = display
        self._bus = bus
        self._process = None

    def start(self, timeout=15.0):
        environment = {"PATH": "/usr/bin:/bin", "HOME": str(self._log_path.parent), "GSETTINGS_BACKEND": "memory",
                       "NO_AT_BRIDGE": "1", **self._display.environment(), **self._bus.environment()}
        self._log = open(self._log_path, "wb")
        self._process = subprocess.Popen(ended_with_us(["metacity", "--replace"]), env=environment,
                                         stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT,
                                         start_new_session=True)
        x = connect(self._display)
        try:
            supporting = x.intern_atom("_NET_SUPPORTING_WM_CHECK")

            def running():
                if self._process.poll() is not None:
                    raise RuntimeError("the window manager ended: " + self._log_path.read_text())
                return x.screen().root.get_full_property(supporting, 0) is not None

            wait_until(running, timeout, message="the window manager")
        finally:
            x.close()

    def stop(self):
        if self._process is None:
            return
        stop_process(self._process)
        self._log.close()
        self._process = None
