#!/usr/bin/python3
"""The rail page in WebKitGTK: what the shell's calls show and what the page sends back.

Run under a virtual display: xvfb-run -a /usr/bin/python3 rail_page_test.py --page PATH --artifacts DIR
"""

import argparse
import os
import sys
import tempfile
import unittest

from favicon_server import FaviconServer, png_image, self_signed_certificate
from rail_view import RailView

DEFAULT_COLOUR = "rgb(14, 165, 233)"  # #0ea5e9

view = None
servers = {}
artifacts = None


def link(id, **fields):
    record = {"id": id, "name": f"Pautan {id}", "url": "mailto:nobody@example.invalid", "color": "#123456",
              "letter": "P", "open_in": "app", "shared": False}
    record.update(fields)
    return record


def button(id):
    return f'.rb[data-id="{id}"]'


class RailPage(unittest.TestCase):
    def setUp(self):
        view.load()

    def state(self):
        """Every button as the user sees it, in document order."""
        return view.js("""[...document.querySelectorAll('#rail .rb')].map(function (b) {
            var n = b.querySelector('.n');
            return { id: b.getAttribute('data-id'), on: b.classList.contains('on'),
                     badge: n ? n.textContent : null,
                     badgeShown: n ? getComputedStyle(n).display !== 'none' : false,
                     favicon: !!b.querySelector('img.fav'), title: b.title,
                     background: getComputedStyle(b).backgroundColor,
                     letter: b.firstChild && b.firstChild.nodeType === 3 ? b.firstChild.data : null,
                     elements: b.querySelectorAll('*:not(.n):not(.fav)').length };
        })""")

    def only(self, id):
        return next(b for b in self.state() if b["id"] == str(id))

    def assert_bare_strip(self):
        children = view.js("[...document.getElementById('rail').children].map(function (e) {"
                           " return e.id || e.className; })")
        self.assertEqual(children, ["rb is on", "sep", "links", "add"])
        self.assertEqual(view.js("document.getElementById('links').children.length"), 0)

    def test_loads_with_only_home_separator_and_add(self):
        self.assertEqual(view.js("document.documentElement.lang"), "ms")
        self.assertEqual(view.js("document.title"), "Pautan Saya")
        self.assert_bare_strip()
        home = self.only("velkora")
        self.assertTrue(home["on"])
        self.assertFalse(home["badgeShown"])
        self.assertEqual(view.js("getComputedStyle(document.getElementById('links')).display"), "contents")

    def test_badge_texts(self):
        cases = [(0, "0", False), (1, "1", True), (99, "99", True), (100, "99+", True), (12345, "99+", True),
                 (-3, None, False), ("7", "7", True), ("12abc", "12", True), ("abc", "0", False),
                 (None, "0", False)]
        for n, text, shown in cases:
            with self.subTest(n=n):
                view.call("setBadge", "velkora", n)
                home = self.only("velkora")
                self.assertEqual(home["badgeShown"], shown)
                if text is not None:
                    self.assertEqual(home["badge"], text)

    def test_badge_and_highlight_wait_for_their_button_and_survive_rerendering(self):
        view.call("setBadge", 42, 5)
        view.call("railActive", 42)
        view.call("renderLinks", [link(42), link(43)])
        for _ in range(2):
            self.assertEqual(self.only(42)["badge"], "5")
            self.assertTrue(self.only(42)["badgeShown"])
            self.assertTrue(self.only(42)["on"])
            self.assertEqual([b["id"] for b in self.state() if b["on"]], ["42"])
            view.call("renderLinks", [link(43), link(42)])

    def test_highlight_follows_rail_active_by_exact_text(self):
        view.call("renderLinks", [link(1), link(2)])
        view.call("railActive", "nope")
        self.assertEqual([b["id"] for b in self.state() if b["on"]], [])
        view.call("railActive", 2)
        self.assertEqual([b["id"] for b in self.state() if b["on"]], ["2"])
        view.call("railActive", "velkora")
        self.assertEqual([b["id"] for b in self.state() if b["on"]], ["velkora"])

    def test_colours(self):
        cases = [("#0EA5E9", DEFAULT_COLOUR), ("#a1b2c3", "rgb(161, 178, 195)"), ("#ABCDEF", "rgb(171, 205, 239)"),
                 ("#abc", DEFAULT_COLOUR), ("red", DEFAULT_COLOUR), ("", DEFAULT_COLOUR), (None, DEFAULT_COLOUR),
                 ("#a1b2c3;color:red", DEFAULT_COLOUR), ("#a1b2c3 ", DEFAULT_COLOUR)]
        view.call("renderLinks", [link(i, color=colour) for i, (colour, _) in enumerate(cases)])
        for i, (colour, expected) in enumerate(cases):
            with self.subTest(colour=colour):
                self.assertEqual(self.only(i)["background"], expected)
        missing = link(99)
        del missing["color"]
        view.call("renderLinks", [missing])
        self.assertEqual(self.only(99)["background"], DEFAULT_COLOUR)

    def test_letters_are_shown_as_plain_text(self):
        letters = ["<b>x</b>", "<img src=x onerror=alert(1)>", "&amp;", "\"'", "", None, "Ä"]
        view.call("renderLinks", [link(i, letter=letter) for i, letter in enumerate(letters)])
        for i, letter in enumerate(letters):
            with self.subTest(letter=letter):
                shown = self.only(i)
                self.assertEqual(shown["letter"], letter or "?")
                self.assertEqual(shown["elements"], 0, "no markup of the letter became an element")
        view.wait(0.3)  # an injected image would fail to load by now
        self.assertEqual(view.errors(), [])
        self.assertEqual(view.dialogs, [])

    def test_tooltips(self):
        cases = [("app", False, "Nota"), ("browser", False, "Nota (buka dalam pelayar)"),
                 ("app", True, "Nota · dikongsi"), ("browser", True, "Nota (buka dalam pelayar) · dikongsi"),
                 ("Browser", "true", "Nota")]
        view.call("renderLinks", [link(i, name="Nota", open_in=open_in, shared=shared)
                                  for i, (open_in, shared, _) in enumerate(cases)])
        for i, (open_in, shared, title) in enumerate(cases):
            with self.subTest(open_in=open_in, shared=shared):
                self.assertEqual(self.only(i)["title"], title)

    def test_favicons_only_from_web_origins_wider_than_one_pixel(self):
        big, https, tiny, missing = servers["big"], servers["https"], servers["tiny"], servers["missing"]
        cases = {
            1: (big.origin + "/some/page?x=1#top", True),
            2: (https.origin + "/", True),
            3: (tiny.origin + "/", False),
            4: (missing.origin + "/", False),
            5: ("mailto:" + big.origin, False),
            6: ("/relative/address", False),
            7: ("not an address", False),
            8: ("ftp://127.0.0.1:%d/" % big.server.server_address[1], False),
        }
        for server in servers.values():
            server.requests.clear()
        view.call("renderLinks", [link(id, url=url) for id, (url, _) in cases.items()])

        view.wait_until(lambda: self.only(1)["favicon"] and self.only(2)["favicon"], what="the favicons")
        view.wait_until(lambda: tiny.requests and missing.requests, what="the other favicon requests")
        view.wait(0.5)  # the 1-pixel image has arrived; give it time to be (wrongly) shown
        for id, (url, expected) in cases.items():
            with self.subTest(url=url):
                self.assertEqual(self.only(id)["favicon"], expected)
        self.assertEqual(big.requests, ["/favicon.ico"], "only the http link asks the site, and at its origin")
        self.assertEqual(view.js("[...document.querySelectorAll('img.fav')].map(function (i) {"
                                 " return [i.alt, i.getAttribute('src')]; })"),
                         [["", big.origin + "/favicon.ico"], ["", https.origin + "/favicon.ico"]])

    def test_clicks_send_the_nearest_buttons_command(self):
        view.call("renderLinks", [link(7, url=servers["big"].origin + "/")])
        view.wait_until(lambda: self.only(7)["favicon"], what="the favicon")
        targets = [(button(7), {"command": "open_link", "args": {"id": "7"}}),
                   (button(7) + " .n", {"command": "open_link", "args": {"id": "7"}}),
                   (button(7) + " img.fav", {"command": "open_link", "args": {"id": "7"}}),
                   (button("velkora") + " svg path", {"command": "open_link", "args": {"id": "velkora"}}),
                   ("#add", {"command": "rail_action", "args": {"action": "add"}}),
                   (".sep", None), ("#rail", None)]
        for selector, expected in targets:
            with self.subTest(target=selector):
                view.js("window.__calls = []; document.querySelector(%r).dispatchEvent("
                        "new MouseEvent('click', { bubbles: true }))" % selector)
                self.assertEqual(view.calls(), [expected] if expected else [])

    def test_real_clicks_and_right_clicks(self):
        view.call("renderLinks", [link(7)])
        view.press(button(7), 1)
        view.press("#add", 1)
        view.press(button(7), 3)
        view.press(".sep", 3)
        self.assertEqual(view.calls(), [
            {"command": "open_link", "args": {"id": "7"}},
            {"command": "rail_action", "args": {"action": "add"}},
            {"command": "rail_action", "args": {"action": "manage"}},
            {"command": "rail_action", "args": {"action": "manage"}},
        ])
        self.assertEqual(view.engine_menus, 0, "the engine's own context menu stays closed")

    def test_render_links_with_nothing_leaves_the_bare_strip(self):
        for empty in ([], None):
            with self.subTest(links=empty):
                view.call("renderLinks", [link(1), link(2)])
                view.call("renderLinks", empty)
                self.assert_bare_strip()
        view.call("renderLinks", [link(1)])
        view.js("window.renderLinks()")
        self.assert_bare_strip()

    def test_a_throwing_or_missing_bridge_breaks_nothing(self):
        view.call("renderLinks", [link(1)])
        for bridge in ("window.velkora.invoke = function () { throw new Error('refused'); }",
                       "delete window.velkora"):
            with self.subTest(bridge=bridge):
                view.js(bridge + "; null")
                view.js("document.querySelector(%r).click(); document.getElementById('add').click()" % button(1))
                view.press(button(1), 3)
                view.call("setBadge", 1, 3)
                view.call("railActive", 1)
                self.assertEqual(self.only(1)["badge"], "3")
                self.assertTrue(self.only(1)["on"])
                self.assertEqual(view.errors(), [])

    def test_layout_at_64_pixels(self):
        big = servers["big"]
        view.call("renderLinks", [link(1, letter="N", color="#7c3aed", url=big.origin + "/"),
                                  link(2, letter="K", color="#f97316"),
                                  link(3, letter="<", color="#0ea5e9", shared=True)])
        view.call("setBadge", "velkora", 4)
        view.call("setBadge", 1, 120)
        view.call("setBadge", 3, 9)
        view.call("railActive", 1)
        view.wait_until(lambda: self.only(1)["favicon"], what="the favicon")
        boxes = view.js("""(function () {
            function box(e) { var r = e.getBoundingClientRect();
                              return { x: r.left, y: r.top, right: r.right, bottom: r.bottom, w: r.width, h: r.height }; }
            var on = document.querySelector('.rb.on'), before = getComputedStyle(on, '::before');
            return { buttons: [...document.querySelectorAll('.rb')].map(box), on: box(on),
                     bar: { left: on.getBoundingClientRect().left + parseFloat(before.left), width: before.width,
                            top: before.top, bottom: before.bottom },
                     badge: box(on.querySelector('.n')), favicon: box(on.querySelector('img.fav')) };
        })()""")
        for b in boxes["buttons"]:
            self.assertEqual((b["x"], b["w"], b["h"]), (11, 42, 42))
        self.assertEqual(boxes["bar"], {"left": 0, "width": "4px", "top": "8px", "bottom": "8px"})
        self.assertEqual((boxes["badge"]["right"], boxes["badge"]["y"]), (boxes["on"]["right"] + 5, boxes["on"]["y"] - 5))
        self.assertEqual((boxes["favicon"]["right"], boxes["favicon"]["bottom"]),
                         (boxes["on"]["right"] + 3, boxes["on"]["bottom"] + 3))
        self.assertEqual(boxes["buttons"][0]["y"], 12)
        view.screenshot(os.path.join(artifacts, "rail-64px.png"))


def main():
    global view, artifacts
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="the rail page file")
    parser.add_argument("--artifacts", required=True, help="folder for the screenshot")
    options, rest = parser.parse_known_args()
    artifacts = options.artifacts
    os.makedirs(artifacts, exist_ok=True)

    with tempfile.TemporaryDirectory() as scratch:
        servers["big"] = FaviconServer(png_image(16, 16))
        servers["tiny"] = FaviconServer(png_image(1, 1))
        servers["missing"] = FaviconServer(None)
        servers["https"] = FaviconServer(png_image(16, 16, (0xff, 0xaa, 0x00, 0xff)), self_signed_certificate(scratch))
        with open(options.page, "rb") as page:
            view = RailView(page.read())
        try:
            result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
        finally:
            for server in servers.values():
                server.close()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
