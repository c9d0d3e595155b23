#!/usr/bin/python3
"""The program's own pages on its local origin: the rail view shows the rail page, and
every local path without a page of its own gets the fallback page, also in the home view."""

import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402
from harness.window_pixels import WindowPixels  # noqa: E402

TITLE = "Velkora · Orvendel"
LOCAL_ORIGIN = "velkora://localhost"
RAIL_WIDTH = 64
PAGE_BACKGROUND = "#14201a"  # both local pages
HOME_BUTTON = "#a8e51c"      # the rail page's first button; the fallback page has no such colour
BUTTON_ROW = 33              # across the rail page's home button (12 .. 54 from the top)
DRIVER_BACKGROUND = "#ffffff"


class LocalPagesTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.pixels = WindowPixels(cls.env.display)
        cls.addClassCleanup(cls.pixels.close)
        cls.env.demo.reset()  # signed in with three links: the rail is 64 wide
        cls.page = PageDriver(cls.env.demo)
        cls.page.install()
        cls.launch_program_for_class(TITLE)
        cls.item = cls.env.tray.wait_for_item()
        cls.page.wait_for_load()

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())

    def home_row(self, y):
        """The home view's pixels on row y (it begins where the rail ends)."""
        width, _ = self.env.windows.size(self.xid)
        return self.pixels.row(self.xid, y, RAIL_WIDTH, width)

    def rail_row(self, y):
        return self.pixels.row(self.xid, y, 0, RAIL_WIDTH)

    def show_in_home_view(self, address):
        """Leaves the driver page for address and returns what the home view then shows:
        "rail page" or "fallback page"."""
        self.page.run(f"setTimeout(() => {{ location.href = {address!r}; }}, 50); return null;")

        def shown():
            row = self.home_row(BUTTON_ROW)
            if DRIVER_BACKGROUND in row:
                return None
            if HOME_BUTTON in row:
                return "rail page"
            if set(row) == {PAGE_BACKGROUND} and self.home_row(5)[0] == PAGE_BACKGROUND:
                return "fallback page"
            return None

        # A page paints in steps: take the answer once it holds for a moment.
        first = wait_until(shown, 15, message=f"{address} to be shown in the home view")
        time.sleep(0.5)
        return shown() or first

    def back_to_the_driver(self):
        loads = self.page.loads()
        self.env.tray.click_menu_label(self.item, "Hari Ini")
        self.page.wait_for_load(loads + 1)

    def test_the_rail_view_shows_the_rail_page(self):
        # Background and the home button where the rail page puts them, across the 64 pixels.
        wait_until(lambda: HOME_BUTTON in self.rail_row(BUTTON_ROW), 10, message="the rail's home button")
        row = self.rail_row(BUTTON_ROW)
        self.assertEqual(row[5], PAGE_BACKGROUND)
        self.assertEqual(row.index(HOME_BUTTON, 6), 11)
        self.assertEqual(row[RAIL_WIDTH - 5], PAGE_BACKGROUND)

    def test_local_paths_give_the_rail_page_or_the_fallback_page(self):
        cases = [
            ("/rail.html", "rail page"),
            ("/rail.html?x=1#top", "rail page"),
            ("/rail", "rail page"),
            ("/rail.html/", "rail page"),
            ("/rail%2Ehtml", "rail page"),
            ("/missing", "fallback page"),
            ("/missing.html", "fallback page"),
            ("/a/b", "fallback page"),
            ("/", "fallback page"),
            ("/RAIL.HTML", "fallback page"),
        ]
        for path, expected in cases:
            with self.subTest(path=path):
                try:
                    self.assertEqual(self.show_in_home_view(LOCAL_ORIGIN + path), expected)
                    if path == "/missing":
                        self.env.screenshot("fallback-page", self.xid)
                finally:
                    self.back_to_the_driver()

    def test_screenshot_of_the_window_with_the_service_page_and_the_rail(self):
        # The demo's own home page beside the rail with its three links; an artifact to look at.
        self.page.set_reply("/app", None)
        try:
            self.env.tray.click_menu_label(self.item, "Hari Ini")
            wait_until(lambda: DRIVER_BACKGROUND not in self.home_row(BUTTON_ROW)[:20], 15,
                       message="the demo's home page")
            time.sleep(2)
            self.env.screenshot("window-with-rail", self.xid)
        finally:
            self.page.install()
            self.back_to_the_driver()


if __name__ == "__main__":
    main()
