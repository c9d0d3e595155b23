#!/usr/bin/python3
"""Under a real window manager, whatever brings the window back (a second launch, the
tray icon's left click, "Buka Velkora") makes it the focused, topmost window, also
when the user was working in another application and when the window was closed."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness import paths  # noqa: E402
from harness.window_state import WindowState  # noqa: E402

TITLE = "Velkora · Orvendel"
OTHER = "Aplikasi Lain"
GTK_WINDOW_PROBE = pathlib.Path(__file__).resolve().parent / "probes" / "gtk_window.py"


class WindowForwardTest(E2ETestCase):
    window_manager = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.state = WindowState(cls.env.display)
        cls.addClassCleanup(cls.state.close)
        cls.launch_program_for_class(TITLE)
        cls.item = cls.env.tray.wait_for_item()
        other = cls.env.launch([paths.PYTHON, GTK_WINDOW_PROBE, OTHER, "500", "400"])
        cls.addClassCleanup(other.stop)
        cls.other = cls.env.windows.wait_for(title=OTHER, pid=other.pid, mapped=True)

    def work_in_the_other_application(self):
        """The user clicks into the other window: it is in front, with a fresh user time."""
        clicked = self.env.run(["xdotool", "mousemove", "--window", str(self.other), "40", "40", "click", "1"])
        self.assertEqual(clicked.returncode, 0, clicked.stderr)
        wait_until(lambda: self.state.is_forward(self.other), 10, message="the other application in front")

    def second_launch(self, **environment):
        second = self.launch_program(extra_environment=environment)
        self.assertEqual(second.wait(timeout=20), 0, second.output())

    def test_the_window_comes_forward_over_the_application_in_use(self):
        startup_id = None

        def from_a_launcher():  # sets the startup id that the window must then carry
            nonlocal startup_id
            startup_id = f"velkora-ujian-{self.state.server_time()}_TIME{self.state.server_time()}"
            self.second_launch(DESKTOP_STARTUP_ID=startup_id)

        ways = [
            ("second_launch", lambda: self.second_launch()),
            ("second_launch_from_a_launcher", from_a_launcher),
            ("tray_left_click", lambda: self.env.tray.activate(self.item)),
            ("tray_menu_open", lambda: self.env.tray.click_menu_label(self.item, "Buka Velkora")),
        ]
        for closed in (False, True):
            for name, bring_back in ways:
                with self.subTest(way=name, closed=closed):
                    self.work_in_the_other_application()
                    if closed:
                        self.env.windows.request_close(self.xid)
                        wait_until(lambda: not self.env.windows.is_mapped(self.xid), 10, message="the window to hide")
                        # The manager hands the focus on (with a time of its own) before anything new happens.
                        wait_until(lambda: self.state.active() == self.other, 10, message="the focus on the other window")
                    startup_id = None
                    bring_back()
                    wait_until(lambda: self.state.is_forward(self.xid), 10,
                               message=f"the window in front (active {self.state.active()}, "
                                       f"stacking {self.state.stacking()}, ours {self.xid})")
                    self.assertTrue(self.program.is_running(), self.program.output())
                    if startup_id:
                        # The launch is answered: its startup id is on the window it brought forward.
                        self.assertEqual(self.state.startup_id(self.xid), startup_id)


if __name__ == "__main__":
    main()
