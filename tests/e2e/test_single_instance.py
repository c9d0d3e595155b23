#!/usr/bin/python3
"""One running instance: a second launch hands over and ends with 0, and the first
instance's window comes forward, also after a close request hid it or a hidden start."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.window_state import WindowState  # noqa: E402

TITLE = "Velkora · Orvendel"


class SingleInstanceTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.state = WindowState(cls.env.display)
        cls.addClassCleanup(cls.state.close)

    def second_launch(self, *args):
        second = self.launch_program(*args)
        self.assertEqual(second.wait(timeout=20), 0, second.output())
        self.assertEqual(self.env.windows.find(title=TITLE, pid=second.pid), [])

    def assert_forward(self, first, xid):
        wait_until(lambda: self.env.windows.is_mapped(xid), 10, message="the first window to be mapped")
        wait_until(lambda: self.state.focused() == xid, 10, message="the first window to have the focus")
        mapped = [w for w in self.env.windows.find(title=TITLE) if self.env.windows.is_mapped(w)]
        self.assertEqual(mapped, [xid])
        self.assertTrue(first.is_running(), first.output())

    def test_close_hides_and_a_second_launch_brings_the_window_back(self):
        first = self.launch_program()
        xid = self.env.windows.wait_for(title=TITLE, pid=first.pid, mapped=True)
        item = self.env.tray.wait_for_item()
        for args in ([], ["--hidden"]):
            with self.subTest(second_launch=args):
                # A close request only hides the window; the process and its tray stay.
                self.env.windows.request_close(xid)
                wait_until(lambda: not self.env.windows.is_mapped(xid), 10, message="the window to hide")
                self.assertTrue(first.is_running(), first.output())
                self.assertIn(item, self.env.tray.items())

                self.second_launch(*args)
                self.assert_forward(first, xid)

    def test_second_launch_shows_a_window_that_started_hidden(self):
        first = self.launch_program("--hidden")
        self.env.tray.wait_for_item()
        self.second_launch("--hidden")
        xid = self.env.windows.wait_for(title=TITLE, pid=first.pid, mapped=True)
        self.assert_forward(first, xid)


if __name__ == "__main__":
    main()
