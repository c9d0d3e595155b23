#!/usr/bin/python3
"""Starts without what the desktop usually offers: no display or a read-only home folder is a
failed start with its report and an exit code (no fault); no tray host, no notification server, or no session bus at all is a normal start."""

import pathlib
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.session_bus import SessionBus  # noqa: E402

TITLE = "Velkora · Orvendel"
APP_PATH = "/app?app=linux&appv=1.2.1"
REPORT = "Velkora failed to start: "


class StartConditionsTest(E2ETestCase):
    def setUp(self):
        self.env.demo.clear_requests()

    def assert_runs_with_its_window(self, program):
        xid = self.env.windows.wait_for(title=TITLE, pid=program.pid, mapped=True)
        wait_until(lambda: APP_PATH in self.env.demo.paths_requested(), 20, message=f"GET {APP_PATH}")
        time.sleep(2)
        self.assertTrue(program.is_running(), program.output())
        return xid

    def test_no_display_is_a_failed_start_with_its_report(self):
        program = self.launch_program(extra_environment={"DISPLAY": "", "WAYLAND_DISPLAY": ""})
        self.assertEqual(program.wait(timeout=10), 1, program.output())
        lines = program.output().splitlines()
        report = [line for line in lines if line.startswith(REPORT)]
        self.assertEqual(len(report), 1, program.output())
        self.assertIn("display", report[0][len(REPORT):])
        self.assertEqual(self.env.tray.items(), [])
        self.assertEqual(self.env.windows.find(title=TITLE), [])

    def test_read_only_home_is_a_failed_start_that_names_the_folder(self):
        home = self.env.run_dir / "read-only-home"
        (home / ".config").mkdir(parents=True)
        # Root writes through any mode bits: only a read-only mount stops it.
        mounted = self.env.run(["mount", "--bind", "-o", "ro", str(home), str(home)])
        self.assertEqual(mounted.returncode, 0, mounted.stderr)
        self.addCleanup(self.env.run, ["umount", str(home)])
        program = self.launch_program(extra_environment={
            "HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_DATA_HOME": str(home / ".local" / "share"), "XDG_CACHE_HOME": str(home / ".cache")})
        self.assertEqual(program.wait(timeout=20), 1, program.output())
        report = [line for line in program.output().splitlines() if line.startswith(REPORT)]
        self.assertEqual(len(report), 1, program.output())
        self.assertRegex(report[0], "^" + REPORT + "cannot create the web profile folder " + str(home / ".local" / "share")
                         + "/[^/]+: Read-only file system$")
        self.assertEqual(self.env.windows.find(title=TITLE), [])

    def test_no_tray_host_and_no_notification_server(self):
        # A bus of its own, on which nobody answers for the tray or for notifications.
        bare = SessionBus(pathlib.Path(tempfile.mkdtemp(prefix="bare-bus-", dir=self.env.run_dir)))
        bare.start()
        self.addCleanup(bare.stop)
        program = self.launch_program(extra_environment=bare.environment())
        xid = self.assert_runs_with_its_window(program)
        self.env.screenshot("no-desktop-services", xid)

    def test_no_session_bus_at_all(self):
        missing = f"unix:path={self.env.run_dir}/no-such-bus"
        program = self.launch_program(extra_environment={"DBUS_SESSION_BUS_ADDRESS": missing})
        self.assert_runs_with_its_window(program)


if __name__ == "__main__":
    main()
