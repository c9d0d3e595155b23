#!/usr/bin/python3
"""New windows and frames in the engine: a saved link's page that opens a window (by script
or by a form meant for a new window) sends web, mail and telephone addresses to the default
handlers and never gets a window; a blank or script address opens nothing. A frame of another
site inside a service page loads in place and opens nothing."""

import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.paths import SITE_HOST  # noqa: E402
from harness.rail import colour_page  # noqa: E402

TITLE = "Velkora · Orvendel"
OPENER_BACKGROUND = "#fde68a"

# What each click on the saved link's page asks for, and what the default handlers then get.
def new_windows(service_host):
    """What each click asks for, with the service host the program was built with."""
    return [
        ("script_web_address", "window.open('https://lain.orvendel.example/berita?a=1#atas')",
         ["https://lain.orvendel.example/berita?a=1#atas"]),
        ("script_service_page", f"window.open('https://{service_host}/notifications')",
         [f"https://{service_host}/notifications"]),
        ("script_mail", "window.open('mailto:guru@orvendel.example')", ["mailto:guru@orvendel.example"]),
        ("script_telephone", "window.open('tel:+60312345678')", ["tel:+60312345678"]),
        ("form_for_a_new_window", "(document.forms[0].submit(), null)", ["https://lain.orvendel.example/borang?q=1"]),
        ("script_blank_page", "window.open('about:blank')", []),
        ("script_address", "window.open('javascript:void(0)')", []),
        ("script_no_address", "window.open('')", []),
    ]


def opener_page(service_host):
    return colour_page(
        "Pembuka", OPENER_BACKGROUND,
        '<form target="_blank" action="https://lain.orvendel.example/borang"><input type="hidden" name="q" value="1">'
        "</form><div></div>",
        "const steps = [" + ", ".join(f"() => {code}" for _, code, _ in new_windows(service_host)) + "]; let next = 0;"
        "document.addEventListener('click', () => { const at = next++;"
        " let answer; try { answer = steps[at](); } catch (e) { answer = 'threw'; }"
        " fetch('/diklik/' + at + '?jawapan=' + encodeURIComponent(String(answer)), {cache: 'no-store'}); });")

OPENER_LINK = {"id": 501, "name": "Pembuka Tetingkap", "url": f"https://{SITE_HOST}/pembuka", "color": "#7b3fa0",
               "letter": "P", "open_in": "app", "shared": False}

FRAME_PAGE = ("<!doctype html><title>Bingkai</title><p>bingkai</p>"
              "<script>fetch('/bingkai-dimuat?dari=' + encodeURIComponent(location.href));</script>")


class NewWindowsAndFramesTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launch_with_driven_home(TITLE, links=[OPENER_LINK],
                                    site_pages={"/pembuka": {"html": opener_page(cls.env.service_host)},
                                                "/bingkai": {"html": FRAME_PAGE}})

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())
        self.env.opener.clear()

    def site_paths(self, prefix):
        return [e["path"] for e in self.env.demo.requests() if e["host"] == SITE_HOST and e["path"].startswith(prefix)]

    def test_a_saved_link_page_that_opens_a_window_reaches_the_default_handlers_and_gets_none(self):
        self.rail.click(OPENER_LINK["color"])
        self.rail.wait_for_content(OPENER_BACKGROUND)
        for index, (name, _, expected) in enumerate(new_windows(self.env.service_host)):
            with self.subTest(case=name):
                self.env.opener.clear()
                self.rail.click_content()
                clicked = wait_until(lambda: self.site_paths(f"/diklik/{index}?"), 10, message=f"click {index}")
                # The page is told no window was made.
                self.assertIn("jawapan=null", clicked[0])
                if expected:
                    self.assertEqual(self.env.opener.wait_for(len(expected)), expected)
                time.sleep(0.5)
                self.assertEqual(self.env.opener.opened(), expected)
                self.assertEqual(self.rail.content_color(), OPENER_BACKGROUND)
                self.assertEqual(self.env.windows.find(pid=self.program.pid), [self.xid])

    def test_a_frame_of_another_site_in_a_service_page_loads_in_place_and_opens_nothing(self):
        self.env.opener.clear()
        self.page.run(f"""
            const frame = document.createElement('iframe');
            frame.src = 'https://{SITE_HOST}/bingkai';
            document.body.appendChild(frame);
            const mail = document.createElement('iframe');
            mail.src = 'mailto:guru@orvendel.example';
            document.body.appendChild(mail);
            return null;""")
        loaded = wait_until(lambda: self.site_paths("/bingkai-dimuat"), 15, message="the frame's page to load")
        self.assertIn("bingkai", loaded[0])
        # The frame moves on inside its own page: still nothing opens.
        self.page.run(f"document.querySelector('iframe').src = 'https://{SITE_HOST}/bingkai?lagi=1'; return null;")
        wait_until(lambda: len(self.site_paths("/bingkai-dimuat")) == 2, 15, message="the frame's second page")
        # The page's own way out to another host reaches the opener after anything the frames sent.
        marker = "https://www.orvendel.example/penanda"
        self.page.run(f"setTimeout(() => {{ location.href = {marker!r}; }}, 50); return null;")
        self.assertEqual(self.env.opener.wait_for(), [marker])
        self.assertEqual(self.page.run("return location.pathname;"), "/app")


if __name__ == "__main__":
    main()
