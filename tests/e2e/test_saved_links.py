#!/usr/bin/python3
"""Saved links from the service: signed in, the rail widens and shows one button per
link and the tray menu lists them; signed out, both lose them again. New items of the
notification feed after the stored mark become desktop notifications."""

import json
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402
from harness.window_pixels import WindowPixels  # noqa: E402

TITLE = "Velkora · Orvendel"
RAIL_WIDTH = 64
RAIL_BACKGROUND = "#14201a"
HOME_BUTTON = "#a8e51c"
# Inside the buttons' left half: clear of the letter, the badge and the favicon.
BUTTON_COLUMN = 20
FIXED_TOP = ["Buka Velkora", "Hari Ini", "Notifikasi", "-"]
FIXED_BOTTOM = ["Urus Pautan Saya", "-", "Mula bila komputer dibuka", "Muat turun versi terkini", "-", "Keluar"]
LINKS = [
    {"id": 201, "name": "Kelab Buku", "url": "https://pautan.velkora.example/forum",
     "color": "#7b3fa0", "letter": "K", "open_in": "app", "shared": False},
    {"id": 202, "name": "Kalendar Sekolah", "url": "https://pautan.velkora.example/jadual",
     "color": "#0f766e", "letter": "S", "open_in": "app", "shared": True},
    {"id": 203, "name": "Berita Orvendel", "url": "https://www.orvendel.example/berita",
     "color": "#b91c1c", "letter": "B", "open_in": "browser", "shared": False},
]


def color_runs(colors, least=20):
    """The colours that fill at least `least` pixels in a row, in order of appearance."""
    runs, previous, length = [], None, 0
    for color in colors + [None]:
        if color == previous:
            length += 1
            continue
        if previous is not None and length >= least:
            runs.append(previous)
        previous, length = color, 1
    return runs


class SavedLinksTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.pixels = WindowPixels(cls.env.display)
        cls.addClassCleanup(cls.pixels.close)
        cls.env.demo.reset()
        cls.page = PageDriver(cls.env.demo)
        cls.page.install()
        cls.env.demo.set_state(links=LINKS)
        cls.launch_program_for_class(TITLE)
        cls.item = cls.env.tray.wait_for_item()
        cls.page.wait_for_load()

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())

    def reload_home(self, **state):
        """Changes the demo's state and reloads the home view, whose page then sends the links again."""
        self.env.demo.set_state(**state)
        loads = self.page.loads()
        self.page.run("setTimeout(() => location.reload(), 50); return null;")
        self.page.wait_for_load(loads + 1)

    def rail_width(self):
        """The rail's width as the home view sees it: what the window leaves it."""
        width, _ = self.env.windows.size(self.xid)
        return width - self.page.run("return window.innerWidth;")

    def wait_for_rail_width(self, expected):
        wait_until(lambda: self.rail_width() == expected, 10,
                   message=f"the rail {expected} wide (now {self.rail_width()})")

    def menu_labels(self):
        return ["-" if node.is_separator else node.label for node in self.env.tray.menu(self.item).children]

    def rail_colors(self):
        _, height = self.env.windows.size(self.xid)
        return color_runs(self.pixels.column(self.xid, BUTTON_COLUMN, 0, min(height, 600)))

    def test_signed_in_the_rail_and_the_tray_menu_show_the_links_and_signed_out_lose_them(self):
        self.reload_home(signed_in=True, links=LINKS)
        self.wait_for_rail_width(RAIL_WIDTH)
        names = [link["name"] for link in LINKS]
        wait_until(lambda: self.menu_labels() == FIXED_TOP + names + FIXED_BOTTOM, 10,
                   message=f"the links in the tray menu (now {self.menu_labels()})")
        # One button per link below the home button, in the links' colours and order, then only
        # the rail's own background (and the "+" button's thin border) below them.
        colors = [link["color"] for link in LINKS]
        def rail_shows_the_links():
            runs = self.rail_colors()
            return runs[:1 + len(colors)] == [HOME_BUTTON] + colors and set(runs[1 + len(colors):]) <= {RAIL_BACKGROUND}

        wait_until(rail_shows_the_links, 10, message=f"the rail's buttons (now {self.rail_colors()})")
        self.env.screenshot("rail-with-links", self.xid)

        # A click on a button opens its link by its id: the third one opens in the browser.
        self.env.opener.clear()
        column = self.pixels.column(self.xid, BUTTON_COLUMN, 0, 600)
        third = column.index(LINKS[2]["color"]) + 10
        self.pixels.click(self.xid, BUTTON_COLUMN, third)
        self.assertEqual(self.env.opener.wait_for(), [LINKS[2]["url"]])

        # Signed out, the links feed answers 401 and the page sends an empty list.
        self.reload_home(signed_in=False)
        self.wait_for_rail_width(0)
        wait_until(lambda: self.menu_labels() == FIXED_TOP + FIXED_BOTTOM, 10,
                   message=f"the tray menu without links (now {self.menu_labels()})")

    def test_ids_beyond_the_pages_exact_integers_open_their_own_links(self):
        def link(id, path, color):
            return {"id": id, "name": f"Pautan {path}", "url": f"https://pautan.velkora.example/{path}",
                    "color": color, "letter": path[0].upper(), "open_in": "app", "shared": False}
        # Neighbours that a page's numbers would make one, and one beyond the shell's 64 bits.
        exact = [link(2**53, "kosong", "#1d4ed8"), link(2**53 + 1, "satu", "#be185d"),
                 link(2**53 + 2, "dua", "#15803d"), link(2**53 + 3, "tiga", "#a16207"),
                 link(-(2**63), "empat", "#0e7490")]
        beyond = link(2**63, "luar", "#6d28d9")
        self.reload_home(signed_in=True, links=exact[:2] + [beyond] + exact[2:])
        names = [l["name"] for l in exact]
        wait_until(lambda: self.menu_labels() == FIXED_TOP + names + FIXED_BOTTOM, 10,
                   message=f"the links but the one beyond 64 bits in the tray menu (now {self.menu_labels()})")

        def opened(path):
            return any(e["host"] == "pautan.velkora.example" and e["path"] == "/" + path
                       for e in self.env.demo.requests())

        # The rail's button carries its id back exactly.
        self.env.demo.clear_requests()
        column = wait_until(lambda: (c := self.pixels.column(self.xid, BUTTON_COLUMN, 0, 600)) and
                            exact[3]["color"] in c and c, 10, message="the rail's buttons")
        self.pixels.click(self.xid, BUTTON_COLUMN, column.index(exact[3]["color"]) + 10)
        wait_until(lambda: opened("tiga"), 10, message="the rail's choice loaded")
        # So do the tray menu's items.
        for chosen in (exact[1], exact[2], exact[4]):
            with self.subTest(chosen["id"]):
                self.env.demo.clear_requests()
                self.env.tray.click_menu_label(self.item, chosen["name"])
                wait_until(lambda: opened(chosen["name"][len("Pautan "):]), 10, message=f"{chosen['url']} loaded")
        self.assertFalse(opened("kosong"))
        self.env.tray.click_menu_label(self.item, "Buka Velkora")

    def test_new_items_after_the_stored_mark_become_desktop_notifications(self):
        self.reload_home(signed_in=True)
        # The first poll on a fresh profile only stores the mark, the newest number (3).
        wait_until(lambda: self.page.run("return localStorage.getItem('velkora-desktop-last');") == "3", 15,
                   message="the mark 3 to be stored")
        self.env.notifications.clear()
        self.env.demo.push_notification("Kelas dibatalkan", "Kelas Sains hari ini dibatalkan.")
        self.env.demo.push_notification("Yuran sekolah", "")
        self.reload_home()
        received = self.env.notifications.wait_for(2, timeout=15)
        self.assertEqual([(n.summary, n.body) for n in received],
                         [("Kelas dibatalkan", "Kelas Sains hari ini dibatalkan."), ("Yuran sekolah", "")])
        wait_until(lambda: self.env.tray.tooltip_title(self.item) == "Velkora (4)", 10,
                   message="the tooltip with the new unread count")

    def test_overlapping_lists_end_on_the_last_one_in_the_rail_the_tray_menu_and_the_stored_links(self):
        self.reload_home(signed_in=True, links=LINKS)
        earlier_colors = ["#1d4ed8", "#be185d"]
        last = [{"id": 300 + i, "name": f"Akhir {i}", "url": f"https://www.orvendel.example/akhir-{i}",
                 "color": color, "letter": "A", "open_in": "browser", "shared": False}
                for i, color in enumerate(["#15803d", "#a16207", "#6d28d9"])]
        # Sent at once, none waiting for the one before: pairs of a long list (20,000 records, slow
        # to read; the rail shows its first 60) and a short one, the last short one at the end.
        self.page.run("""
            const list = (k, length) => Array.from({length: length}, (_, i) => ({id: 250 + i,
              name: `Awal ${k}-${i}`, url: `https://pautan.velkora.example/awal-${k}`, color: COLORS[i % 2],
              letter: 'W', open_in: 'app'}));
            const calls = [];
            for (let k = 0; k < 10; k += 1) {
              calls.push(window.velkora.invoke('set_links', {links: list(k, 20000)}));
              calls.push(window.velkora.invoke('set_links', {links: k === 9 ? LAST : list(k, 2)}));
            }
            await Promise.all(calls);
            return null;""".replace("COLORS", json.dumps(earlier_colors)).replace("LAST", json.dumps(last)),
                      timeout=60)
        names = [link["name"] for link in last]
        wait_until(lambda: self.menu_labels() == FIXED_TOP + names + FIXED_BOTTOM, 10,
                   message=f"the last list in the tray menu (now {self.menu_labels()})")
        colors = [link["color"] for link in last]
        wait_until(lambda: self.rail_colors()[:1 + len(colors)] == [HOME_BUTTON] + colors, 10,
                   message=f"the last list in the rail (now {self.rail_colors()})")
        # Nothing drawn later changes it.
        time.sleep(1)
        self.assertEqual(self.rail_colors()[:1 + len(colors)], [HOME_BUTTON] + colors)
        self.assertEqual(self.menu_labels(), FIXED_TOP + names + FIXED_BOTTOM)
        # The rail's button opens its link from the stored list.
        self.env.opener.clear()
        column = self.pixels.column(self.xid, BUTTON_COLUMN, 0, 600)
        self.pixels.click(self.xid, BUTTON_COLUMN, column.index(last[1]["color"]) + 10)
        self.assertEqual(self.env.opener.wait_for(), [last[1]["url"]])


if __name__ == "__main__":
    main()
