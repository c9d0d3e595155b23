"""Everything one group of end-to-end tests runs in: the service namespace with
the demo, a virtual display, a private session bus with the notification server,
tray host and URL opener doubles, and a private home folder for the program."""

import contextlib
import os
import pathlib
import shutil
import subprocess
import tempfile

from . import paths
from .bus_thread import BusThread
from .demo_control import DemoControl
from .namespace import ServiceNamespace
from .notification_server import NotificationServer
from .program import Program
from .session_bus import SessionBus
from .tray_host import TrayHost
from .url_opener import UrlOpener
from .virtual_display import VirtualDisplay
from .window_manager import WindowManager
from .x_windows import XWindows

# Passed on to the program when set: sanitizer builds read them.
PASSED_THROUGH = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "G_MESSAGES_DEBUG")


class Environment:
    def __init__(self, work_dir, name="e2e", service_host=paths.SERVICE_HOST, window_manager=False,
                 site_host=paths.SITE_HOST):
        self.work_dir = pathlib.Path(work_dir)
        self.window_manager = window_manager
        self.name = name
        self.service_host = service_host
        self.site_host = site_host
        self.screenshots = self.work_dir / "screenshots"
        self._stack = contextlib.ExitStack()
        self._launches = 0

    # -- life

    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        # Sockets live under /tmp: a build folder's path may be too long for one.
        self.run_dir = pathlib.Path(tempfile.mkdtemp(prefix="velkora-e2e-", dir="/tmp"))
        self._stack.callback(self._keep_logs_and_remove_run_dir)
        self._make_home()

        # A CA folder per set of host names: the script remakes a folder made for other names.
        ca_dir = self.work_dir / ("test-ca" if self.site_host == paths.SITE_HOST else f"test-ca-{self.site_host}")
        self.namespace = ServiceNamespace(self.run_dir, ca_dir, self.service_host, self.site_host)
        self._stack.callback(self.namespace.stop)
        self.namespace.start()
        self.demo = DemoControl(self.namespace.control_socket)

        self.display = VirtualDisplay(self.run_dir)
        self._stack.callback(self.display.stop)
        self.display.start()
        self.windows = XWindows(self.display)
        self._stack.callback(self.windows.close)

        self.bus = SessionBus(self.run_dir)
        self._stack.callback(self.bus.stop)
        self.bus.start()
        self.bus_thread = BusThread(self.bus.address)
        self._stack.callback(self.bus_thread.stop)
        self.bus_thread.start()
        self.notifications = NotificationServer(self.bus_thread)
        self.notifications.start()
        self.tray = TrayHost(self.bus_thread)
        self.tray.start()

        if self.window_manager:
            manager = WindowManager(self.run_dir, self.display, self.bus)
            self._stack.callback(manager.stop)
            manager.start()

    def stop(self):
        self._stack.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # -- the program's surroundings

    def _make_home(self):
        self.home = self.run_dir / "home"
        self.config_home = self.home / ".config"
        self.data_home = self.home / ".local" / "share"
        self.cache_home = self.home / ".cache"
        self.downloads = self.home / "Downloads"
        self.runtime_dir = self.run_dir / "runtime"
        for folder in (self.config_home, self.data_home, self.cache_home, self.downloads):
            folder.mkdir(parents=True)
        self.runtime_dir.mkdir(mode=0o700)
        (self.config_home / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        self.opener = UrlOpener(self.run_dir, self.data_home, self.config_home)
        self.opener.install()

    def program_environment(self, extra=None):
        environment = {
            "PATH": "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin",
            "LANG": "C.UTF-8",
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config_home),
            "XDG_DATA_HOME": str(self.data_home),
            "XDG_CACHE_HOME": str(self.cache_home),
            "XDG_STATE_HOME": str(self.home / ".local" / "state"),
            "XDG_RUNTIME_DIR": str(self.runtime_dir),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "XDG_CONFIG_DIRS": "/etc/xdg",
            "XDG_SESSION_TYPE": "x11",
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "1",           # no accessibility bus on the private session
            "GSETTINGS_BACKEND": "memory",  # no writes to the machine's settings
            "GIO_USE_VFS": "local",
            **self.display.environment(),
            **self.bus.environment(),
        }
        environment.update({key: os.environ[key] for key in PASSED_THROUGH if key in os.environ})
        environment.update(extra or {})
        return environment

    def launch(self, args, extra_environment=None):
        """Starts args inside the namespace with the program's environment;
        stdout and stderr go to a log file. Returns a Program."""
        self._launches += 1
        log_path = self.run_dir / f"launch-{self._launches}-{pathlib.Path(str(args[0])).name}.log"
        with open(log_path, "wb") as log:
            popen = self.namespace.popen(
                args, env=self.program_environment(extra_environment), cwd=self.home,
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        program = Program(popen, log_path)
        self._stack.callback(program.stop)
        return program

    def run(self, args, timeout=60, extra_environment=None):
        """Runs args inside the namespace to its end; returns the CompletedProcess."""
        return self.namespace.run(args, timeout=timeout, env=self.program_environment(extra_environment),
                                  cwd=self.home, stdin=subprocess.DEVNULL, capture_output=True, text=True)

    def service_url(self, path):
        return f"https://{self.service_host}{path}"

    def screenshot(self, name, window=None):
        """Saves a PNG under the work folder's screenshots/ and returns its path."""
        return self.display.screenshot(self.screenshots / f"{self.name}-{name}.png", window)

    # -- the end

    def _keep_logs_and_remove_run_dir(self):
        logs = self.work_dir / "logs" / self.name
        shutil.rmtree(logs, ignore_errors=True)
        logs.mkdir(parents=True, exist_ok=True)
        for log in self.run_dir.glob("*.log"):
            shutil.copy(log, logs / log.name)
        if (self.run_dir / "opened.jsonl").exists():
            shutil.copy(self.run_dir / "opened.jsonl", logs / "opened.jsonl")
        shutil.rmtree(self.run_dir, ignore_errors=True)
