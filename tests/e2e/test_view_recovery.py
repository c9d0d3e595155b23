#!/usr/bin/python3
"""A view whose web process dies comes back by itself: the rail with its links, badges
and active mark and working clicks, the home view with its page polling the feed again,
a saved-link view with its page. A page that keeps crashing ends on an error page whose
link brings it back."""

import os
import pathlib
import signal
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness import process_tree  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402
from harness.window_pixels import WindowPixels  # noqa: E402

TITLE = "Velkora · Orvendel"
RAIL_WIDTH = 64
HOME_BUTTON = "#a8e51c"
ACCENT = "#a8e51c"
BADGE = "#ef4444"
# The demo's default links: 101 (app, its page titled "(2) …"), 102 (app), 103 (browser).
FORUM, SCHEDULE, BLOG = "#2f855a", "#2b6cb0", "#c05621"
BLOG_URL = "https://www.orvendel.example/blog"
BUTTON_COLUMN = 20   # inside the buttons, clear of letter, badge and favicon
MARK_COLUMN = 1      # the active marker bar left of the buttons (a hovered button grows)
BADGE_COLUMN = 52    # through the badges at the buttons' top right corners
# Text that only the page of one view holds in its process's memory.
RAIL_TEXT = "Tambah pautan (klik kanan: urus pautan)"
HOME_TEXT = "A reloaded page must not run the last script again"
FORUM_TEXT = "Dua topik baharu menunggu anda sejak lawatan terakhir."
ERROR_TEXT = "Halaman ini terhenti berulang kali."
FEED = "/notifications/feed?after="


class ViewRecoveryTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.pixels = WindowPixels(cls.env.display)
        cls.addClassCleanup(cls.pixels.close)

    def setUp(self):
        self.env.demo.reset()
        self.page = PageDriver(self.env.demo)
        self.page.install()
        self.program = self.launch_program()
        self.xid = self.env.windows.wait_for(title=TITLE, pid=self.program.pid, mapped=True)
        self.item = self.env.tray.wait_for_item()
        self.page.wait_for_load()

    # -- the process of a view

    def kill_view_holding(self, text):
        """Kills the web process whose page holds text; returns its pid."""
        pid = process_tree.web_process_holding(self.program.pid, text)
        os.kill(pid, signal.SIGKILL)
        wait_until(lambda: pid not in process_tree.web_processes(self.program.pid), 10,
                   message=f"web process {pid} to end")
        return pid

    # -- what the rail shows

    def rail_column(self, x):
        return self.pixels.column(self.xid, x, 0, 400)

    @staticmethod
    def button_top(index):
        """The top row of the rail's button at index (0 the home button): 12 above the home
        button, a 1-pixel separator between 10-pixel gaps, 42-pixel buttons 10 apart."""
        return 12 if index == 0 else 75 + 52 * (index - 1)

    def rail_shows(self, colors, active, badged):
        """The buttons in that order below the home button, the marker beside `active` only,
        and a badge at exactly the `badged` buttons."""
        buttons, marks, badges = (self.rail_column(x) for x in (BUTTON_COLUMN, MARK_COLUMN, BADGE_COLUMN))
        for index, color in enumerate([HOME_BUTTON, *colors]):
            top = self.button_top(index)
            if buttons[top:top + 42].count(color) < 20:
                return False
            if (marks[top + 20] == ACCENT) != (color == active):
                return False
            if (BADGE in badges[top - 5:top + 11]) != (color in badged):
                return False
        return True

    def wait_for_rail(self, colors, active, badged, timeout=15):
        try:
            wait_until(lambda: self.rail_shows(colors, active, badged), timeout,
                       message=f"the rail with {colors}, active {active}, badges on {badged}")
        except AssertionError:
            self.env.screenshot("rail-" + self.id().rsplit(".", 1)[-1], self.xid)
            raise

    def click_button(self, index):
        self.pixels.click(self.xid, BUTTON_COLUMN, self.button_top(index) + 21)

    # -- what the demo saw

    def requests_since(self, moment, prefix):
        return [e for e in self.env.demo.requests() if e["time"] >= moment and e["path"].startswith(prefix)]

    def wait_for_request(self, moment, prefix, timeout=15):
        wait_until(lambda: self.requests_since(moment, prefix), timeout, message=f"a request for {prefix}")

    def demo_now(self):
        """The demo's clock, through a request that it logs."""
        self.page.run("await fetch('/e2e/now', {cache: 'no-store'}); return null;")
        return [e for e in self.env.demo.requests() if e["path"] == "/e2e/now"][-1]["time"]

    # -- the tests

    def test_the_rail_comes_back_with_its_links_badges_and_mark_and_its_clicks_work(self):
        self.wait_for_rail([FORUM, SCHEDULE, BLOG], HOME_BUTTON, {HOME_BUTTON})
        # The forum's page title gives its button a badge; its button is marked while it is shown.
        self.click_button(1)
        self.wait_for_rail([FORUM, SCHEDULE, BLOG], FORUM, {HOME_BUTTON, FORUM})

        killed = self.kill_view_holding(RAIL_TEXT)
        # The old picture stays on screen until the new page paints: first the page is back.
        wait_until(lambda: set(process_tree.web_processes_holding(self.program.pid, RAIL_TEXT)) - {killed}, 15,
                   message="the rail page in a new web process")
        self.wait_for_rail([FORUM, SCHEDULE, BLOG], FORUM, {HOME_BUTTON, FORUM})
        self.env.screenshot("rail-restored", self.xid)
        self.env.opener.clear()
        self.click_button(3)
        self.assertEqual(self.env.opener.wait_for(), [BLOG_URL])
        self.click_button(0)
        self.wait_for_rail([FORUM, SCHEDULE, BLOG], HOME_BUTTON, {HOME_BUTTON, FORUM})

    def test_the_home_view_reloads_its_page_and_its_script_polls_the_feed_again(self):
        self.wait_for_request(0, FEED)
        loads = self.page.loads()
        killed_at = self.demo_now()
        self.kill_view_holding(HOME_TEXT)
        self.page.wait_for_load(loads + 1, timeout=15)
        # The service script's first poll comes 2.5 s after the new page's start.
        self.wait_for_request(killed_at, FEED)
        self.assertEqual(self.page.run("return 6 * 7;"), 42)

    def test_a_saved_link_view_reloads_its_page(self):
        self.wait_for_rail([FORUM, SCHEDULE, BLOG], HOME_BUTTON, {HOME_BUTTON})
        self.env.tray.click_menu_label(self.item, "Forum Komuniti")
        self.wait_for_rail([FORUM, SCHEDULE, BLOG], FORUM, {HOME_BUTTON, FORUM})
        # From now on the page's title carries no count: only a reloaded page clears the badge.
        self.env.demo.set_state(site_pages={"/forum": {"title": "Forum Komuniti", "heading": "Forum Komuniti",
                                                       "text": FORUM_TEXT}})
        killed_at = self.demo_now()
        self.kill_view_holding(FORUM_TEXT)
        self.wait_for_request(killed_at, "/forum")
        self.wait_for_rail([FORUM, SCHEDULE, BLOG], FORUM, {HOME_BUTTON})

    def crash_until_the_error_page(self, text):
        """Kills the process of the view whose page holds text four times: three reloads
        within a minute are allowed, the fourth crash shows the error page. Returns the
        error page's process."""
        for _ in range(3):
            killed = self.kill_view_holding(text)
            wait_until(lambda: set(process_tree.web_processes_holding(self.program.pid, text)) - {killed}, 15,
                       message="the page in a new web process")
        self.kill_view_holding(text)
        return wait_until(lambda: process_tree.web_processes_holding(self.program.pid, ERROR_TEXT), 15,
                          message="the error page")[0]

    def accent_row(self, x, below):
        """A row in the middle of the error page's button: the accent colour in column x
        further down than `below`."""
        _, height = self.env.windows.size(self.xid)
        column = self.pixels.column(self.xid, x, 0, height)
        rows = [y for y, color in enumerate(column) if color == ACCENT and y > below]
        return rows and rows[len(rows) // 2]

    def test_a_home_page_that_keeps_crashing_ends_on_an_error_page_whose_link_brings_it_back(self):
        loads = self.page.loads()
        error_page = self.crash_until_the_error_page(HOME_TEXT)
        self.assertNotIn(error_page, process_tree.web_processes_holding(self.program.pid, HOME_TEXT))
        self.assertEqual(self.page.loads(), loads + 3)
        width, _ = self.env.windows.size(self.xid)
        middle = RAIL_WIDTH + (width - RAIL_WIDTH) // 2
        row = wait_until(lambda: self.accent_row(middle, 0), 15, message="the error page's button")
        self.env.screenshot("crashed-home", self.xid)
        self.pixels.click(self.xid, middle, row)
        self.page.wait_for_load(loads + 4, timeout=15)
        self.assertEqual(self.page.run("return location.pathname;"), "/app")

    def test_a_rail_that_keeps_crashing_ends_on_an_error_page_whose_link_brings_it_back(self):
        self.wait_for_rail([FORUM, SCHEDULE, BLOG], HOME_BUTTON, {HOME_BUTTON})
        self.crash_until_the_error_page(RAIL_TEXT)
        # Below where the home button was.
        row = wait_until(lambda: self.accent_row(RAIL_WIDTH // 2, self.button_top(1)), 15,
                         message="the error page's button in the rail")
        self.env.screenshot("crashed-rail", self.xid)
        self.pixels.click(self.xid, RAIL_WIDTH // 2, row)
        self.wait_for_rail([FORUM, SCHEDULE, BLOG], HOME_BUTTON, {HOME_BUTTON})
        self.env.opener.clear()
        self.click_button(3)
        self.assertEqual(self.env.opener.wait_for(), [BLOG_URL])

if __name__ == "__main__":
    main()
