#!/usr/bin/python3
"""Where the home view's page may go when it leaves for another address: it stays on the
service's host whatever the scheme, and on blank, blob and the program's own pages (the web
engine itself keeps it from data addresses);
other web, mail and telephone addresses go to the default handlers while the page stays;
any other scheme goes nowhere."""

import json
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.rail import colour_page  # noqa: E402

TITLE = "Velkora · Orvendel"
SERVICE_PAGE = "/e2e/tujuan"
SERVICE_PAGE_COLOR = "#bbf7d0"
BLOB = "URL.createObjectURL(new Blob(['<style>html{background:#336699}</style>'], {type: 'text/html'}))"

# (case, the address as a script expression, what happens: ("shown", colour or None) when the
#  view goes there, ("opened", the address the handler gets) when it stays and the address is
#  handed out, ("refused",) when it stays and nothing happens)
def cases(service_host):
    """The cases, with the service host the program was built with."""
    return [
        ("service https", json.dumps(f"https://{service_host}{SERVICE_PAGE}?x=1#bawah"), ("shown", SERVICE_PAGE_COLOR)),
        ("service http", json.dumps(f"http://{service_host}/e2e/tanpa-tls"), ("shown", None)),
        ("another host", json.dumps("https://WWW.Orvendel.example:443/berita/a b?q=ü#Atas"),
         ("opened", "https://www.orvendel.example/berita/a%20b?q=%C3%BC#Atas")),
        ("another host, http", json.dumps("http://www.orvendel.example/lama"),
         ("opened", "http://www.orvendel.example/lama")),
        ("mailto", json.dumps("mailto:guru@orvendel.example?subject=Mesyuarat%20esok"),
         ("opened", "mailto:guru@orvendel.example?subject=Mesyuarat%20esok")),
        ("tel", json.dumps("tel:+60312345678"), ("opened", "tel:+60312345678")),
        ("ftp", json.dumps("ftp://www.orvendel.example/fail.txt"), ("refused",)),
        ("file", json.dumps("file:///etc/hostname"), ("refused",)),
        ("another program's scheme", json.dumps("zoommtg://zoom.example/join?confno=123"), ("refused",)),
        ("about:blank", json.dumps("about:blank"), ("shown", None)),
        ("blob", BLOB, ("shown", "#336699")),
        ("the program's own page", json.dumps("velkora://localhost/missing"), ("shown", "#14201a")),
        # The program would show it, but the web engine itself stops a page from taking its top frame
        # to a data address, before the program is asked: the page stays and nothing is handed out.
        # Should the engine change, this case says so.
        ("data", json.dumps("data:text/html,%3Cstyle%3Ehtml%7Bbackground%3A%23224466%7D%3C%2Fstyle%3E"), ("refused",)),
    ]


class NavigationPolicyTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launch_with_driven_home(TITLE, {SERVICE_PAGE: {"status": 200, "content_type": "text/html; charset=utf-8",
                                                           "body": colour_page("Tujuan", SERVICE_PAGE_COLOR)}})

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())

    def leave_for(self, number, address):
        """The driver page sets a mark, then goes to address; the next page sees no mark,
        and leaving tells the service."""
        self.page.run(f"""
          window.staying = true;
          addEventListener('pagehide', () => navigator.sendBeacon('/e2e/left?case={number}'));
          const address = {address};
          setTimeout(() => {{ location.href = address; }}, 50);
          return null;""")

    def left(self, number):
        return f"/e2e/left?case={number}" in self.env.demo.paths_requested("POST")

    def back_home(self):
        loads = self.page.loads()
        self.env.tray.click_menu_label(self.item, "Hari Ini")
        self.page.wait_for_load(loads + 1)

    def assert_still_on_the_driver_page(self):
        self.assertEqual(self.page.run("return [window.staying === true, location.pathname];"), [True, "/app"])

    def test_navigations_from_the_home_view(self):
        for number, (name, address, (outcome, *detail)) in enumerate(cases(self.env.service_host)):
            with self.subTest(name):
                self.env.opener.clear()
                self.leave_for(number, address)
                if outcome == "shown":
                    try:
                        wait_until(lambda: self.left(number), 15, message="the home view to leave the driver page")
                        if detail[0] is not None:
                            self.rail.wait_for_content(detail[0])
                        if name == "service https":
                            self.assertIn(SERVICE_PAGE + "?x=1", self.env.demo.paths_requested())
                        self.assertEqual(self.env.opener.opened(), [])
                    finally:
                        self.back_home()
                elif outcome == "opened":
                    self.assertEqual(self.env.opener.wait_for(), detail)
                    self.assert_still_on_the_driver_page()
                else:
                    time.sleep(1)
                    self.assert_still_on_the_driver_page()
                    self.assertEqual(self.env.opener.opened(), [])


if __name__ == "__main__":
    main()
