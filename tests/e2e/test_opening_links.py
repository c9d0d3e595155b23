#!/usr/bin/python3
"""Opening saved links as a user does, from the rail and from the tray menu: a link for the
program opens in a view of its own, and again only brings that view forward; a link for the
browser goes to the default handler exactly as the service sent it; the home button brings
the service page back. Inside a link's view an ordinary link navigates there, a link meant for
a new window opens nothing, and the page's title puts an unread badge on its rail button."""

import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.paths import SITE_HOST  # noqa: E402
from harness.rail import colour_page  # noqa: E402
from harness.window_state import WindowState  # noqa: E402

TITLE = "Velkora · Orvendel"
DRIVER_BACKGROUND = "#ffffff"
SITE = f"https://{SITE_HOST}"


def link(id, name, url, color, open_in="app"):
    return {"id": id, "name": name, "url": url, "color": color, "letter": name[0],
            "open_in": open_in, "shared": False}


# Each page reports a click on it to its own host, so a test knows the click arrived.
REPORT_CLICKS = "document.addEventListener('click', () => fetch('/diklik' + location.pathname));"
BADGE_TITLES = [
    ("(3) Peti Masuk", True),
    ("Peti Masuk", False),
    ("  (12)Mel", True),
    ("Mel (3)", False),
    ("(99+) Sembang", True),
    ("(0) Sembang", False),
]
# The other site's pages, each filling its view with a colour of its own.
COLORS = {"/papan-rel": "#d9f99d", "/papan-dulang": "#bae6fd", "/sasaran": "#fde68a", "/biasa": "#fbcfe8",
          "/selepas-biasa": "#c7d2fe", "/peti": "#e9d5ff"}
SITE_PAGES = {
    "/papan-rel": colour_page("Papan Rel", COLORS["/papan-rel"]),
    "/papan-dulang": colour_page("Papan Dulang", COLORS["/papan-dulang"]),
    "/sasaran": colour_page("Sasaran", COLORS["/sasaran"], '<a href="/selepas-sasaran" target="_blank"></a>',
                            REPORT_CLICKS),
    "/biasa": colour_page("Biasa", COLORS["/biasa"], '<a href="/selepas-biasa"></a>', REPORT_CLICKS),
    "/selepas-biasa": colour_page("Selepas", COLORS["/selepas-biasa"]),
    "/peti": colour_page(BADGE_TITLES[0][0], COLORS["/peti"], "<div></div>",
                         f"const titles = {[title for title, _ in BADGE_TITLES]!r}; let next = 1;"
                         "document.addEventListener('click', () => { document.title = titles[next++]; });"),
}
RAIL_LINK = link(401, "Papan Rel", SITE + "/papan-rel", "#7b3fa0")
TRAY_LINK = link(402, "Papan Dulang", SITE + "/papan-dulang", "#0f766e")
# Addresses a URL parser would write differently: the opener gets them as the service sent them.
BROWSER_BY_RAIL = link(403, "Kedai Buku", "https://Kedai.Orvendel.example:443/cari%20buku/./a%2Fb"
                       "?q=nasi+lemak&tag=%E2%9C%93#bah%C3%A1gian-2", "#b91c1c", "browser")
BROWSER_BY_TRAY = link(404, "Laman Pāutan", "https://pāutan.orvendel.example/Ruang Ĉ?x=ü&y=a%20b#Ke%20bawah",
                       "#1d4ed8", "browser")
BLANK_LINK = link(405, "Sasaran Baharu", SITE + "/sasaran", "#c2410c")
PLAIN_LINK = link(406, "Biasa", SITE + "/biasa", "#4d7c0f")
BADGE_LINK = link(407, "Peti Masuk", SITE + "/peti", "#be185d")
LINKS = [RAIL_LINK, TRAY_LINK, BROWSER_BY_RAIL, BROWSER_BY_TRAY, BLANK_LINK, PLAIN_LINK, BADGE_LINK]


class OpeningLinksTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launch_with_driven_home(TITLE, links=LINKS,
                                    site_pages={path: {"html": html} for path, html in SITE_PAGES.items()})
        cls.state = WindowState(cls.env.display)
        cls.addClassCleanup(cls.state.close)
        # The rail shows the links the page sends before the tray menu has them.
        cls.env.tray.wait_for_menu_entry(cls.item, TRAY_LINK["name"])

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())
        self.env.opener.clear()
        self.go_home()

    def go_home(self):
        """The home button: the service page (the white driver page) is shown again."""
        self.rail.click("#a8e51c")
        self.rail.wait_for_content(DRIVER_BACKGROUND)

    def site_requests(self, path):
        return [e for e in self.env.demo.requests() if e["host"] == SITE_HOST and e["path"] == path]

    def open_by(self, way, saved):
        if way == "rail":
            self.rail.click(saved["color"])
        else:
            self.env.tray.click_menu_label(self.item, saved["name"])

    def open_in_view(self, saved):
        """Opens saved from the rail and waits for its page to be shown."""
        path = saved["url"][len(SITE):]
        self.rail.click(saved["color"])
        self.rail.wait_for_content(COLORS[path])

    def test_a_link_for_the_program_opens_in_its_own_view_and_again_without_a_reload(self):
        for way, saved in (("rail", RAIL_LINK), ("tray", TRAY_LINK)):
            with self.subTest(way=way):
                path = saved["url"][len(SITE):]
                self.assertEqual(self.site_requests(path), [])
                self.open_by(way, saved)
                self.rail.wait_for_content(COLORS[path])
                self.assertEqual(len(self.site_requests(path)), 1)
                wait_until(lambda: self.rail.is_marked(saved["color"]), 10,
                           message="the rail's marker beside the link's button")
                self.assertFalse(self.rail.is_marked("#a8e51c"))

                # The home button brings the service page back, with its own marker.
                self.go_home()
                wait_until(lambda: self.rail.is_marked("#a8e51c"), 10, message="the marker beside the home button")
                self.assertEqual(self.page.run("return location.pathname;"), "/app")

                # Opened again, the same view comes forward; its page is not asked for again.
                self.state.drop_focus()
                self.open_by(way, saved)
                self.rail.wait_for_content(COLORS[path])
                # Focusing the window is the last step of opening a link.
                wait_until(lambda: self.state.focused() == self.xid, 10, message="the window to take the focus")
                self.assertEqual(len(self.site_requests(path)), 1)
                self.assertEqual(self.env.opener.opened(), [])

    def test_a_link_for_the_browser_goes_to_the_default_handler_as_the_service_sent_it(self):
        for way, saved in (("rail", BROWSER_BY_RAIL), ("tray", BROWSER_BY_TRAY)):
            with self.subTest(way=way):
                self.env.opener.clear()
                self.open_by(way, saved)
                self.assertEqual(self.env.opener.wait_for(), [saved["url"]])
                # The program's own tuning of its web engine stays out of the handler.
                self.assertEqual(self.env.opener.tuning_seen(), [{}])
                # The launch's startup id lets a browser that already runs raise its window.
                (startup,) = self.env.opener.startup_seen()
                self.assertTrue(startup.get("DESKTOP_STARTUP_ID"), startup)
                # The home view stays in front.
                time.sleep(1)
                self.assertEqual(self.rail.content_color(), DRIVER_BACKGROUND)
                self.assertEqual(self.env.opener.opened(), [saved["url"]])

    def test_in_a_link_view_an_ordinary_link_navigates_there_and_a_new_window_link_opens_nothing(self):
        # A link meant for a new window: the click arrives, and nothing opens anywhere.
        self.open_in_view(BLANK_LINK)
        self.rail.click_content()
        wait_until(lambda: self.site_requests("/diklik/sasaran"), 10, message="the click on the page")
        time.sleep(1)
        self.assertEqual(self.site_requests("/selepas-sasaran"), [])
        self.assertEqual(self.env.opener.opened(), [])
        self.assertEqual(self.rail.content_color(), COLORS["/sasaran"])

        # An ordinary link: the next page loads in the same view.
        self.open_in_view(PLAIN_LINK)
        self.rail.click_content()
        self.rail.wait_for_content(COLORS["/selepas-biasa"])
        self.assertEqual(len(self.site_requests("/selepas-biasa")), 1)
        self.assertEqual(self.env.opener.opened(), [])

    def test_a_count_at_the_start_of_the_title_shows_as_the_links_badge(self):
        color = BADGE_LINK["color"]
        self.assertFalse(self.rail.has_badge(color))
        self.open_in_view(BADGE_LINK)
        for index, (title, shown) in enumerate(BADGE_TITLES):
            with self.subTest(title=title):
                if index:
                    self.rail.click_content()  # the page moves on to the next title
                wait_until(lambda: self.rail.has_badge(color) == shown, 10,
                           message=f"the badge {'shown' if shown else 'hidden'} for the title {title!r}")
                if index == 0:
                    self.env.screenshot("rail-badge", self.xid)


if __name__ == "__main__":
    main()
