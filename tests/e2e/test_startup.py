#!/usr/bin/python3
"""The program's start: its window, the home view's first request, the tray item and its
menu, a hidden start."""

import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.window_state import WindowState  # noqa: E402

TITLE = "Velkora · Orvendel"
APP_PATH = "/app?app=linux&appv=1.2.1"
MENU = ["Buka Velkora", "Hari Ini", "Notifikasi", "-", "Urus Pautan Saya", "-",
        "Mula bila komputer dibuka", "Muat turun versi terkini", "-", "Keluar"]


class StartupTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.state = WindowState(cls.env.display)
        cls.addClassCleanup(cls.state.close)

    def setUp(self):
        # Signed out: no saved links reach the tray menu, so it shows its fixed items only.
        self.env.demo.reset()
        self.env.demo.set_state(signed_in=False)
        self.env.demo.clear_requests()

    def wait_for_home_request(self):
        wait_until(lambda: APP_PATH in self.env.demo.paths_requested(), 20,
                   message=f"GET {APP_PATH} at the demo service")

    def test_window_home_page_and_tray_at_a_plain_start(self):
        program = self.launch_program()
        xid = self.env.windows.wait_for(title=TITLE, pid=program.pid, mapped=True)
        self.assertEqual(self.env.windows.size(xid), (1280, 820))
        self.assertEqual(self.state.minimum_size(xid), (480, 560))
        self.wait_for_home_request()

        item = self.env.tray.wait_for_item()
        wait_until(lambda: self.env.tray.tooltip_title(item) == "Velkora", 10, message="the tooltip Velkora")
        properties = self.env.tray.properties(item)
        self.assertEqual(properties["Title"], "Velkora")
        self.assertEqual(properties["Status"], "Active")
        self.assertFalse(properties["ItemIsMenu"])
        (pixels,) = [pixels for width, height, pixels in properties["IconPixmap"] if (width, height) == (32, 32)]
        self.assertEqual(len(pixels), 32 * 32 * 4)

        # The web engine's profile: the user's data folder and the identifier, private.
        profile = self.env.data_home / "example.orvendel.velkora"
        self.assertEqual(profile.stat().st_mode & 0o777, 0o700)

        # Let the page paint before the picture is taken.
        time.sleep(2)
        self.env.screenshot("plain-start", xid)
        self.assertTrue(program.is_running(), program.output())

    def test_tray_menu_as_the_tray_host_reads_it(self):
        program = self.launch_program()
        item = self.env.tray.wait_for_item()
        menu = self.env.tray.menu(item)
        self.assertEqual(["-" if node.is_separator else node.label for node in menu.children], MENU)
        check = menu.find("Mula bila komputer dibuka")
        self.assertEqual(check.properties.get("toggle-type"), "checkmark")
        self.assertEqual(check.properties.get("toggle-state"), 0)  # a fresh home has no autostart entry
        self.assertTrue(all(node.properties.get("enabled", True) for node in menu.children))
        self.assertTrue(program.is_running(), program.output())
        # The quit item is the one way out, with exit code 0.
        self.env.tray.click_menu_label(item, "Keluar")
        self.assertEqual(program.wait(timeout=10), 0, program.output())

    def test_hidden_start_maps_no_window_but_loads_and_shows_the_tray(self):
        program = self.launch_program("--hidden")
        item = self.env.tray.wait_for_item()
        wait_until(lambda: self.env.tray.tooltip_title(item) == "Velkora", 10, message="the tooltip Velkora")
        self.wait_for_home_request()
        # The tray's menu is read on the program's main loop: once it answers, the start-up's
        # window work is done.
        self.env.tray.menu(item)
        mapped = [xid for xid in self.env.windows.find(pid=program.pid) if self.env.windows.is_mapped(xid)]
        self.assertEqual(mapped, [])
        self.assertTrue(program.is_running(), program.output())


if __name__ == "__main__":
    main()
