#!/usr/bin/python3
"""The service's cookies outlive a restart as a browser keeps them: one with a max-age is
still there at the next start, a session cookie is not, and the cookie file is the user's
alone (0600, in the 0700 profile folder)."""

import pathlib
import shutil
import stat
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402

IDENTIFIER = "example.orvendel.velkora"
TEN_DAYS = 10 * 24 * 3600


def setting(cookie):
    return {"status": 204, "body": "", "content_type": "text/plain", "headers": {"Set-Cookie": cookie}}


class KeptCookiesTest(E2ETestCase):
    def start(self):
        loads = self.page.loads()
        program = self.launch_program()
        self.page.wait_for_load(loads + 1)
        return program

    def quit(self, program):
        self.env.tray.click_menu_label(self.env.tray.wait_for_item(), "Keluar")
        self.assertEqual(program.wait(), 0)

    def cookies(self):
        return sorted(self.page.run("return document.cookie;").split("; "))

    def test_a_cookie_with_a_max_age_outlives_a_restart_and_a_session_cookie_does_not(self):
        shutil.rmtree(self.env.data_home / IDENTIFIER, ignore_errors=True)
        self.env.demo.reset()
        self.page = PageDriver(self.env.demo)
        self.page.install(**{
            "/e2e/kept": setting(f"kekal=ya; Max-Age={TEN_DAYS}; Path=/; Secure; SameSite=Lax"),
            "/e2e/session": setting("sesi=ya; Path=/; Secure; SameSite=Lax"),
        })
        program = self.start()
        self.page.run("await fetch('/e2e/kept'); await fetch('/e2e/session'); return null;")
        self.assertEqual(self.cookies(), ["kekal=ya", "sesi=ya"])
        self.quit(program)

        folder = self.env.data_home / IDENTIFIER
        self.assertEqual(stat.S_IMODE(folder.stat().st_mode), 0o700)
        files = [path for path in folder.iterdir() if path.name.startswith("cookies.sqlite")]
        self.assertIn(folder / "cookies.sqlite", files)
        for path in files:
            self.assertEqual(stat.S_IMODE(path.stat().st_mode), 0o600, path)

        program = self.start()
        self.assertEqual(self.cookies(), ["kekal=ya"])
        self.quit(program)


if __name__ == "__main__":
    main()
