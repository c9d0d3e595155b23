#!/usr/bin/python3
"""Started while the service host does not resolve (a laptop at login, before its network is
up), hidden or shown: the home view shows the program's own Malay page meanwhile. Once the
network is back, the network monitor's report (or a click on the page's "Cuba lagi") brings the
home page well before the back-off's next try, and the feed's notifications arrive, without the
window being opened."""

import pathlib
import shutil
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness import process_tree  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402
from harness.window_pixels import WindowPixels  # noqa: E402

TITLE = "Velkora · Orvendel"
IDENTIFIER = "example.orvendel.velkora"
OFFLINE_TEXT = "Perkhidmatan tidak dapat dicapai sekarang."
ACCENT = "#a8e51c"
MARK = "velkora-desktop-last"
WHILE_OFFLINE = "Mesej semasa luar talian"
# The network's return must bring the page within a minute, not at the next back-off step.
BACK_WITHIN_SECONDS = 60
BEFORE_NEXT_TRY = 25


class OfflineStartTest(E2ETestCase):
    def setUp(self):
        self.env.namespace.set_service_host_resolvable(True)
        self.addCleanup(self.env.namespace.set_service_host_resolvable, True)
        self.env.demo.reset()
        self.page = PageDriver(self.env.demo)
        self.page.install()
        self.env.notifications.clear()
        # A fresh profile: the mark of an earlier test would hide this one's notification.
        for base in (self.env.data_home, self.env.cache_home):
            shutil.rmtree(base / IDENTIFIER, ignore_errors=True)

    def store_the_mark(self):
        """One online run, so that the profile holds the feed's mark and later polls raise
        notifications."""
        program = self.launch_program()
        self.page.wait_for_load()
        last = str(len(self.env.demo.state()["notifications"]))
        wait_until(lambda: self.page.run(f"return localStorage.getItem('{MARK}');") == last, 20,
                   message="the mark stored")
        # Quit as a user does, so that the engine writes what the page stored.
        self.env.tray.click_menu_label(self.env.tray.wait_for_item(), "Keluar")
        self.assertEqual(program.wait(), 0)

    def offline_page_shown(self, program):
        return process_tree.web_processes_holding(program.pid, OFFLINE_TEXT)

    def start_offline_then_come_back(self, *args, offline_seconds=6, back_within=BACK_WITHIN_SECONDS,
                                     come_back=None):
        """Returns the program once the home page is back; come_back(xid) is what the user does
        once the network is back (by default nothing: the network monitor reports it)."""
        self.store_the_mark()
        self.env.namespace.set_service_host_resolvable(False)
        self.env.demo.clear_requests()
        self.env.notifications.clear()
        self.env.demo.push_notification(WHILE_OFFLINE, "Dihantar sebelum rangkaian kembali.")

        program = self.launch_program(*args)
        wait_until(lambda: self.offline_page_shown(program), 30, message="the offline page")
        self.env.tray.wait_for_item()
        xid = None
        if "--hidden" not in args:
            xid = self.env.windows.wait_for(title=TITLE, pid=program.pid, mapped=True)
            self.env.screenshot("offline-page", xid)
        # Past tries of the back-off: the page stays up and nothing reached the service.
        time.sleep(offline_seconds)
        self.assertTrue(self.offline_page_shown(program))
        self.assertEqual(self.page.loads(), 0)

        self.env.namespace.set_service_host_resolvable(True)
        if come_back:
            come_back(xid)
        else:
            self.env.namespace.announce_network_change()
        self.page.wait_for_load(timeout=back_within)
        (notice,) = self.env.notifications.wait_for(summary=WHILE_OFFLINE, timeout=30)
        self.assertEqual(notice.text, "Dihantar sebelum rangkaian kembali.")
        return program

    def test_started_hidden_it_loads_the_home_page_once_the_network_is_back(self):
        # Tries at 5, 15 and 35 s have failed and the next waits until 75 s: only the network
        # monitor's report brings the page back before that.
        program = self.start_offline_then_come_back("--hidden", offline_seconds=40, back_within=BEFORE_NEXT_TRY)
        windows = self.env.windows.find(title=TITLE, pid=program.pid)
        self.assertFalse(any(self.env.windows.is_mapped(xid) for xid in windows), windows)

    def test_started_shown_its_offline_page_tries_again_at_a_click_on_its_button(self):
        pixels = WindowPixels(self.env.display)
        self.addCleanup(pixels.close)

        def click_try_again(xid):
            # The only thing in the accent colour: the button in the middle of the page.
            width, height = self.env.windows.size(xid)
            rows = [y for y, color in enumerate(pixels.column(xid, width // 2, 0, height)) if color == ACCENT]
            self.assertTrue(rows, "no button on the offline page")
            pixels.click(xid, width // 2, rows[len(rows) // 2])

        # As above, only the click brings the page back before the next try.
        self.start_offline_then_come_back(offline_seconds=40, back_within=BEFORE_NEXT_TRY, come_back=click_try_again)


if __name__ == "__main__":
    main()
