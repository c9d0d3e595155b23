#!/usr/bin/python3
"""Saved sites and the frames of other sites are strangers: every web process runs in the
engine's sandbox; only the service (in the home view) or a saved link's own site (in its view)
may ask for a password; another site's requests to the service carry none of its cookies;
a page's own print() opens nothing, so a print loop never holds the window, while the
service's print_page still prints."""

import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, process_tree, wait_until  # noqa: E402
from harness.rail import colour_page  # noqa: E402

TITLE = "Velkora · Orvendel"
# Under another registrable domain than the service: another site, not a sibling host.
SITE_HOST = "pautan.orvendel.example"
SITE = f"https://{SITE_HOST}"
RAIL_WIDTH = 64
HOME_BUTTON = "#a8e51c"
HOME_BACKGROUND = "#ffffff"
REALM = "Velkora – sila masukkan kata laluan akaun Velkora anda"
RAIL_TEXT = "Tambah pautan (klik kanan: urus pautan)"
HOME_TEXT = "A reloaded page must not run the last script again"
PLAIN_TEXT = "Laman biasa tanpa apa-apa helah"
SESSION_COOKIE = "sesi=rahsia-velkora"


def link(number, name, path, color):
    return {"id": number, "name": name, "url": SITE + path, "color": color, "letter": name[0],
            "open_in": "app", "shared": False}


def challenge(answered_path):
    """A 401 asking for the service's password; its page, shown once the challenge is declined,
    says so on its own host."""
    return {"status": 401, "content_type": "text/html; charset=utf-8",
            "headers": {"WWW-Authenticate": f'Basic realm="{REALM}"'},
            "body": f"<!doctype html><title>401</title><script>fetch('{answered_path}')</script>"}


def print_loop(ping):
    """A script that prints again right after each print() returns, saying so each time."""
    return ("let printed = 0; const again = () => { print(); if (++printed > 300) return;"
            f" fetch('{ping}?n=' + printed, {{cache: 'no-store'}}); setTimeout(again, 100); }};"
            " setTimeout(again, 0);")


PLAIN = link(701, "Biasa", "/biasa", "#0e7490")
OWN_CHALLENGE = link(702, "Intranet", "/intranet", "#be185d")
FRAMED_CHALLENGE = link(703, "Bingkai", "/bingkai-kunci", "#4d7c0f")
NEIGHBOUR = link(704, "Jiran", "/jiran", "#9a3412")
PRINTER = link(705, "Cetak", "/cetak", "#6d28d9")
PLAIN_BACKGROUND, FRAMED_BACKGROUND, NEIGHBOUR_BACKGROUND, PRINTER_BACKGROUND = (
    "#cffafe", "#ecfccb", "#ffedd5", "#ede9fe")

def neighbour_page(service):
    return colour_page(
        "Jiran", NEIGHBOUR_BACKGROUND,
        f'<img src="{service}/silang/gambar">'
        f'<iframe name="sasaran" src="{service}/silang/bingkai" onload="send()"></iframe>'
        f'<form method="post" target="sasaran" action="{service}/silang/borang"><input name="a" value="1"></form>'
        f'<a href="{service}/silang/atas"></a>',
        f"fetch('{service}/silang/fetch', {{credentials: 'include', mode: 'no-cors', cache: 'no-store'}});"
        " let sent = false; function send() { if (!sent) { sent = true; document.forms[0].submit(); } }")


def site_pages(service):
    """The saved links' pages, with the service address the program was built with."""
    return {
        PLAIN["url"][len(SITE):]: {"html": colour_page("Biasa", PLAIN_BACKGROUND, f"<p>{PLAIN_TEXT}</p>")},
        "/intranet": challenge("/intranet-tanpa-dialog"),
        "/bingkai-kunci": {"html": colour_page("Bingkai", FRAMED_BACKGROUND,
                                               f'<iframe src="{service}/kunci-luar"></iframe>')},
        "/kunci-bingkai": challenge("/kunci-bingkai-tanpa-dialog"),
        "/jiran": {"html": neighbour_page(service)},
        "/cetak": {"html": colour_page("Cetak", PRINTER_BACKGROUND, "", print_loop("/dicetak"))},
        "/cetak-bingkai": {"html": f"<!doctype html><title>c</title><script>{print_loop('/dicetak-bingkai')}</script>"},
    }


REPLIES = {
    "/kuki": {"status": 200, "body": "{}", "headers": {"Set-Cookie": f"{SESSION_COOKIE}; Path=/; Secure; HttpOnly"}},
    "/kunci-luar": challenge("/kunci-luar-tanpa-dialog"),
    "/kunci-sendiri": challenge("/kunci-sendiri-tanpa-dialog"),
}


def is_sandboxed(pid, program_pid, secret):
    """Seccomp filter on, a mount namespace of its own, and the user's file out of sight."""
    status = pathlib.Path(f"/proc/{pid}/status").read_text()
    seccomp = next(line.split()[1] for line in status.splitlines() if line.startswith("Seccomp:"))
    own_mounts = os.readlink(f"/proc/{pid}/ns/mnt") != os.readlink(f"/proc/{program_pid}/ns/mnt")
    return {"seccomp": seccomp == "2", "own mount namespace": own_mounts,
            "home file hidden": not os.path.exists(f"/proc/{pid}/root{secret}")}


class StrangerSitesTest(E2ETestCase):
    site_host = SITE_HOST

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.secret = cls.env.home / "catatan-peribadi.txt"
        cls.secret.write_text("hanya untuk pengguna\n")
        cls.launch_with_driven_home(TITLE, REPLIES, site_pages=site_pages(f"https://{cls.env.service_host}"),
                                    links=[PLAIN, OWN_CHALLENGE, FRAMED_CHALLENGE, NEIGHBOUR, PRINTER])

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())

    def requested(self, host, prefix):
        return [e for e in self.env.demo.requests() if e["host"] == host and e["path"].startswith(prefix)]

    def open(self, saved, background):
        self.rail.click(saved["color"])
        self.rail.wait_for_content(background)

    def go_home(self):
        self.rail.click(HOME_BUTTON)
        self.rail.wait_for_content(HOME_BACKGROUND)

    def corner_color(self):
        """The colour near the content area's top left corner: the page's own, or the dimmed
        layer the engine's password dialog lays over the whole view (the dialog's middle holds
        white text fields)."""
        return self.pixels.pixel(self.xid, RAIL_WIDTH + 20, 20)

    def dialogs(self):
        """The program's mapped windows besides the main one."""
        return [xid for xid in self.env.windows.find(pid=self.program.pid)
                if xid != self.xid and self.env.windows.is_mapped(xid)]

    def test_every_view_kinds_web_process_runs_in_the_sandbox(self):
        self.open(PLAIN, PLAIN_BACKGROUND)
        self.go_home()
        for view, text in (("rail", RAIL_TEXT), ("home", HOME_TEXT), ("saved link", PLAIN_TEXT)):
            with self.subTest(view=view):
                pid = wait_until(lambda: process_tree.web_processes_holding(self.program.pid, text), 15,
                                 message=f"the {view} view's web process")[0]
                self.assertEqual(is_sandboxed(pid, self.program.pid, self.secret),
                                 {"seccomp": True, "own mount namespace": True, "home file hidden": True})
        for pid in process_tree.web_processes(self.program.pid):
            self.assertTrue(all(is_sandboxed(pid, self.program.pid, self.secret).values()), pid)

    def test_only_the_service_or_a_saved_links_own_site_may_ask_for_a_password(self):
        # A frame of another site in a service page: declined, its 401 page shows, no dialog.
        self.go_home()
        self.page.run(f"""const frame = document.createElement('iframe');
            frame.src = '{SITE}/kunci-bingkai'; document.body.appendChild(frame); return null;""")
        wait_until(lambda: self.requested(SITE_HOST, "/kunci-bingkai-tanpa-dialog"), 15,
                   message="the frame's 401 page, with no dialog")
        self.assertEqual(self.corner_color(), HOME_BACKGROUND)
        # A frame of the service in a saved site's page: the same.
        self.open(FRAMED_CHALLENGE, FRAMED_BACKGROUND)
        wait_until(lambda: self.requested(self.env.service_host, "/kunci-luar-tanpa-dialog"), 15,
                   message="the service frame's 401 page, with no dialog")
        self.assertEqual(self.corner_color(), FRAMED_BACKGROUND)
        # The saved link's own site asks: the engine's dialog covers the view.
        self.rail.click(OWN_CHALLENGE["color"])
        wait_until(lambda: self.requested(SITE_HOST, "/intranet"), 15, message="the intranet page's request")
        wait_until(lambda: self.corner_color() not in (FRAMED_BACKGROUND, HOME_BACKGROUND), 15,
                   message=f"the password dialog over the view (now {self.corner_color()})")
        self.env.screenshot("own-site-password-dialog", self.xid)
        self.assertEqual(self.requested(SITE_HOST, "/intranet-tanpa-dialog"), [])

    def test_the_service_itself_may_ask_for_a_password_in_the_home_view(self):
        # Named to run last: the dialog it opens stays until the program ends.
        self.go_home()
        self.page.run("""const frame = document.createElement('iframe');
            frame.src = '/kunci-sendiri'; document.body.appendChild(frame); return null;""")
        wait_until(lambda: self.requested(self.env.service_host, "/kunci-sendiri"), 15,
                   message="the service frame's request")
        wait_until(lambda: self.corner_color() != HOME_BACKGROUND, 15,
                   message=f"the password dialog over the home view (now {self.corner_color()})")
        self.env.screenshot("service-password-dialog", self.xid)
        self.assertEqual(self.requested(self.env.service_host, "/kunci-sendiri-tanpa-dialog"), [])

    def test_another_sites_requests_to_the_service_carry_none_of_its_cookies(self):
        self.go_home()
        self.page.run("await fetch('/kuki', {cache: 'no-store'}); await fetch('/sendiri', {cache: 'no-store'});"
                      " const frame = document.createElement('iframe'); frame.src = '/bingkai-sendiri';"
                      " document.body.appendChild(frame); return null;")
        # The service's page, and its own frame, still send them to the service.
        for path in ("/sendiri", "/bingkai-sendiri"):
            (entry,) = wait_until(lambda: self.requested(self.env.service_host, path), 15, message=path)
            self.assertIn(SESSION_COOKIE, entry["cookie"] or "", path)
        self.open(NEIGHBOUR, NEIGHBOUR_BACKGROUND)
        for path in ("/silang/gambar", "/silang/fetch", "/silang/bingkai", "/silang/borang"):
            with self.subTest(request=path):
                (entry,) = wait_until(lambda: self.requested(self.env.service_host, path), 15, message=path)
                self.assertNotIn(SESSION_COOKIE, entry["cookie"] or "")
        # Following a link to the service: a top-level navigation, still signed in.
        self.rail.click_content()
        (entry,) = wait_until(lambda: self.requested(self.env.service_host, "/silang/atas"), 15, message="/silang/atas")
        self.assertIn(SESSION_COOKIE, entry["cookie"] or "")

    def test_a_print_loop_opens_nothing_and_the_window_stays_usable_while_print_page_prints(self):
        def printed(path, more):
            start = len(self.requested(SITE_HOST, path + "?"))
            wait_until(lambda: len(self.requested(SITE_HOST, path + "?")) >= start + more, 20,
                       message=f"{more} more prints from {path} (dialogs: {self.dialogs()})")
            self.assertEqual(self.dialogs(), [])

        # A saved site, shown and then hidden behind the home view; a frame in a service page.
        self.open(PRINTER, PRINTER_BACKGROUND)
        printed("/dicetak", 5)
        self.go_home()
        printed("/dicetak", 5)
        self.page.run(f"""const frame = document.createElement('iframe');
            frame.src = '{SITE}/cetak-bingkai'; document.body.appendChild(frame); return null;""")
        printed("/dicetak-bingkai", 5)
        # A rail click is answered all the while.
        self.open(PRINTER, PRINTER_BACKGROUND)
        self.go_home()
        # The service's own printing goes through print_page and opens the print dialog.
        self.page.run("window.print(); return null;")
        (dialog,) = wait_until(self.dialogs, 20, message="the print dialog")
        self.env.windows.request_close(dialog)
        wait_until(lambda: not self.dialogs(), 20, message="the print dialog to close")
        self.open(PRINTER, PRINTER_BACKGROUND)


if __name__ == "__main__":
    main()
