#!/usr/bin/python3
"""The tray menu's items and a left click on the tray icon, with the window hidden as the
user leaves it: the service items bring the window back with the home view on their page,
"Buka Velkora" and the click only bring it back, the autostart item writes the autostart
entry and takes it away again, and the download item opens the service's page in the browser."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.paths import SITE_HOST  # noqa: E402
from harness.rail import colour_page  # noqa: E402
from harness.window_state import WindowState  # noqa: E402

TITLE = "Velkora · Orvendel"
AUTOSTART = "Mula bila komputer dibuka"
LINK_BACKGROUND = "#fde68a"
LINK = {"id": 501, "name": "Papan Kelas", "url": f"https://{SITE_HOST}/papan-kelas", "color": "#7b3fa0",
        "letter": "P", "open_in": "app", "shared": False}
# The service's pages in the home view, each in a colour of its own; /app is the white page driver.
SERVICE_PAGES = [("Notifikasi", "/notifications", "#bbf7d0"), ("Urus Pautan Saya", "/links", "#fecaca"),
                 ("Hari Ini", "/app", "#ffffff")]


class TrayMenuTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launch_with_driven_home(
            TITLE, {path: {"status": 200, "content_type": "text/html; charset=utf-8", "body": colour_page(label, color)}
                    for label, path, color in SERVICE_PAGES if path != "/app"},
            links=[LINK], site_pages={"/papan-kelas": {"html": colour_page("Papan Kelas", LINK_BACKGROUND)}})
        cls.state = WindowState(cls.env.display)
        cls.addClassCleanup(cls.state.close)
        # The page sends its saved links after it has loaded; they reach the menu a little later.
        cls.env.tray.wait_for_menu_entry(cls.item, LINK["name"])

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())
        self.env.opener.clear()

    def choose(self, label):
        self.env.tray.click_menu_label(self.item, label)

    def choose_and_wait_for_focus(self, label):
        """Chooses an item that shows the window and waits until the program has done all of it:
        the window taking the input focus is its last step. A saved link opens in a task that
        shows its view before the window is shown and focused; a close request in between
        would be undone by the rest of the task."""
        self.state.drop_focus()
        self.choose(label)
        wait_until(lambda: self.state.focused() == self.xid, 10, message=f"the window to take the focus after {label!r}")

    def hide_window(self):
        """Closes the window as the user does: it only hides."""
        self.env.windows.request_close(self.xid)
        wait_until(lambda: not self.env.windows.is_mapped(self.xid), 10, message="the window to hide")

    def wait_for_window(self):
        wait_until(lambda: self.env.windows.is_mapped(self.xid), 10, message="the window to be shown")

    def service_paths(self):
        return [e["path"] for e in self.env.demo.requests()
                if e["method"] == "GET" and e["host"] == self.env.service_host]

    def check_mark(self):
        return self.env.tray.menu(self.item).find(AUTOSTART).properties.get("toggle-state")

    def test_service_items_show_the_window_with_the_home_view_on_their_page(self):
        for label, path, color in SERVICE_PAGES:
            with self.subTest(label):
                # A saved link's view is in front when the window is closed.
                self.choose_and_wait_for_focus(LINK["name"])
                self.rail.wait_for_content(LINK_BACKGROUND)
                self.hide_window()
                self.env.demo.clear_requests()
                self.choose(label)
                self.wait_for_window()
                wait_until(lambda: path in self.service_paths(), 20, message=f"GET {path} in the home view")
                self.rail.wait_for_content(color)
                self.assertTrue(self.rail.is_marked("#a8e51c"))
        # The home page again is the page driver: the home view is on the service's /app.
        self.page.wait_for_load()
        self.assertEqual(self.page.run("return location.href;"), self.env.service_url("/app"))

    def test_the_open_item_and_a_left_click_on_the_icon_show_the_hidden_window(self):
        ways = [("Buka Velkora", lambda: self.choose("Buka Velkora")),
                ("left click", lambda: self.env.tray.activate(self.item))]
        for name, act in ways:
            with self.subTest(name):
                self.hide_window()
                act()
                self.wait_for_window()
                self.assertTrue(self.program.is_running(), self.program.output())

    def test_the_autostart_item_writes_the_entry_and_takes_it_away_again(self):
        folder = self.env.config_home / "autostart"
        entry = folder / "Velkora.desktop"
        # Another program's entry beside ours is left as it is.
        folder.mkdir(exist_ok=True)
        other = folder / "lain.desktop"
        other.write_text("[Desktop Entry]\nType=Application\nName=Lain\nExec=lain\n")
        self.assertFalse(entry.exists())
        self.assertEqual(self.check_mark(), 0)

        self.choose(AUTOSTART)
        wait_until(entry.exists, 10, message=f"{entry} to be written")
        lines = entry.read_text().splitlines()
        self.assertIn(f'Exec="{self.options.binary}" "--hidden"', lines)
        self.assertIn("Type=Application", lines)
        wait_until(lambda: self.check_mark() == 1, 10, message="the check mark on")

        self.choose(AUTOSTART)
        wait_until(lambda: not entry.exists(), 10, message=f"{entry} to be removed")
        wait_until(lambda: self.check_mark() == 0, 10, message="the check mark off")
        self.assertEqual(other.read_text(), "[Desktop Entry]\nType=Application\nName=Lain\nExec=lain\n")

    def test_the_download_item_opens_the_download_page_in_the_browser_and_leaves_the_window(self):
        self.hide_window()
        self.choose("Muat turun versi terkini")
        self.assertEqual(self.env.opener.wait_for(), [self.env.service_url("/muat-turun")])
        # Menu items are handled one after the other: once the autostart item that follows has
        # written its entry, the download item has done all it does.
        entry = self.env.config_home / "autostart" / "Velkora.desktop"
        self.choose(AUTOSTART)
        wait_until(entry.exists, 10, message=f"{entry} to be written")
        self.assertFalse(self.env.windows.is_mapped(self.xid))
        self.assertEqual(self.env.opener.opened(), [self.env.service_url("/muat-turun")])
        self.choose(AUTOSTART)
        wait_until(lambda: not entry.exists(), 10, message=f"{entry} to be removed")
        self.choose("Buka Velkora")
        self.wait_for_window()


if __name__ == "__main__":
    main()
