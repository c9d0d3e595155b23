#!/usr/bin/python3
"""Access to commands in the real program: a page of another host and a service page in
saved-link views have no bridge at all, yet their web notifications and link clicks meant for
another window still go nowhere; the rail's click reaches the program's open_link; the
service page's web notifications become desktop notifications; the platform answers its
admitted module commands; link clicks meant for another window open nothing."""

import json
import pathlib
import sys
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.page_driver import PageDriver  # noqa: E402
from harness.rail import Rail  # noqa: E402
from harness.window_pixels import WindowPixels  # noqa: E402

TITLE = "Velkora · Orvendel"
HOSTILE_PATH = "/serangan"

# Every kind of key: the program's own, granted and refused module commands, an unknown one.
HOSTILE_CALLS = ["notify", "open_link", "print_page", "rail_action", "set_links", "set_unread",
                 "notification.show", "notification.is_permission_granted", "window.title",
                 "opener.open_url", "autostart.enable", "tiada.apa"]

# Each outcome comes back as GET /report?from=<path>&key=<key>&outcome=<text> to its own host.
HOSTILE_PAGE = """<!doctype html><html lang="ms"><head><meta charset="utf-8"><title>Serangan</title></head>
<body><script>
const sent = [];
const report = (key, outcome) => sent.push(fetch('/report?from=' + encodeURIComponent(location.pathname)
  + '&key=' + encodeURIComponent(key) + '&outcome=' + encodeURIComponent(outcome)));
const reason = (error) => String(error && error.message !== undefined ? error.message : error);
const clickCancelled = (init) => {
  const link = document.createElement('a');
  link.href = 'https://www.orvendel.example/tetingkap-baru';
  if (init.target) link.target = init.target;
  document.body.append(link);
  const event = new MouseEvent('click', Object.assign({bubbles: true, cancelable: true}, init));
  link.dispatchEvent(event);
  link.remove();
  return event.defaultPrevented;
};
(async () => {
  report('bridge', typeof window.velkora);
  if (window.velkora) {
    for (const key of KEYS) {
      try { await window.velkora.invoke(key, {}); report(key, 'resolved'); }
      catch (error) { report(key, reason(error)); }
    }
  }
  report('permission', Notification.permission);
  try { new Notification('Serangan', {body: 'tidak sepatutnya dipaparkan'}); report('notification', 'made'); }
  catch (error) { report('notification', reason(error)); }
  report('blank_click', clickCancelled({target: '_blank'}));
  report('ctrl_click', clickCancelled({ctrlKey: true}));
  await Promise.allSettled(sent);
  report('done', 'yes');
})();
</script></body></html>""".replace("KEYS", repr(HOSTILE_CALLS))

LINKS = [
    {"id": 301, "name": "Laman Lain", "url": f"https://pautan.velkora.example{HOSTILE_PATH}",
     "color": "#7b3fa0", "letter": "L", "open_in": "app", "shared": False},
    {"id": 302, "name": "Laman Sendiri", "url": None,  # the service host's own page, set in setUpClass
     "color": "#0f766e", "letter": "S", "open_in": "app", "shared": False},
]

# Clicks in the home view: modifiers, the link, and whether the opener script takes the click.
CLICKS = [
    ("ctrl https", {"ctrlKey": True}, "https://www.orvendel.example/a", None, True),
    ("shift mailto", {"shiftKey": True}, "mailto:guru@orvendel.example", None, True),
    ("base target tel", {}, "tel:+60312345678", "_blank", True),
    ("ctrl with alt", {"ctrlKey": True, "altKey": True}, "https://www.orvendel.example/b", None, False),
    ("ctrl with meta", {"ctrlKey": True, "metaKey": True}, "https://www.orvendel.example/c", None, False),
    ("middle button", {"ctrlKey": True, "button": 1}, "https://www.orvendel.example/d", None, False),
    ("ctrl ftp", {"ctrlKey": True}, "ftp://www.orvendel.example/e", None, False),
]


class AccessTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.pixels = WindowPixels(cls.env.display)
        cls.addClassCleanup(cls.pixels.close)
        demo = cls.env.demo
        demo.reset()
        site_pages = {**demo.state()["site_pages"], HOSTILE_PATH: {"html": HOSTILE_PAGE}}
        links = [dict(LINKS[0]), {**LINKS[1], "url": cls.env.service_url("/e2e" + HOSTILE_PATH)}]
        cls.page = PageDriver(demo)
        cls.page.install(**{"/e2e" + HOSTILE_PATH: {"status": 200, "content_type": "text/html; charset=utf-8",
                                                    "body": HOSTILE_PAGE}})
        demo.set_state(links=links, site_pages=site_pages)
        demo.clear_requests()
        cls.env.notifications.clear()
        cls.env.opener.clear()
        cls.launch_program_for_class(TITLE)
        cls.page.wait_for_load()

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())
        self.env.opener.clear()

    def reports(self, page_path):
        found = {}
        for entry in self.env.demo.requests():
            if entry["method"] == "GET" and entry["path"].startswith("/report?"):
                query = dict(urllib.parse.parse_qsl(entry["path"][len("/report?"):]))
                if query.get("from") == page_path:
                    found[(entry["host"], query["key"])] = query["outcome"]
        return found

    def click_rail_button(self, color):
        rail = Rail(self.pixels, self.env.windows, self.xid)
        try:
            rail.button_top(color)
        except Exception:
            # Keep what the window showed, to tell a missing button from a covered one.
            self.env.screenshot("rail-button-missing", self.xid)
            raise
        rail.click(color)

    def assert_no_bridge(self, host, page_path):
        done = (host, "done")
        wait_until(lambda: done in self.reports(page_path), 20, message=f"the hostile page on {host} to finish")
        reports = self.reports(page_path)
        # No grant names a saved-link view, so it has nothing to call with; the module
        # scripts are there all the same and keep the page whole.
        self.assertEqual({key: reports.get((host, key)) for key in
                          ["bridge", *HOSTILE_CALLS, "permission", "notification", "blank_click", "ctrl_click"]},
                         {"bridge": "undefined", **{key: None for key in HOSTILE_CALLS}, "permission": "granted",
                          "notification": "made", "blank_click": "true", "ctrl_click": "true"})

    def test_saved_link_views_have_no_bridge_and_the_rail_reaches_open_link(self):
        # The rail's click is the program's own open_link: it opens the link view.
        self.click_rail_button(LINKS[0]["color"])
        self.assert_no_bridge("pautan.velkora.example", HOSTILE_PATH)
        # A saved link to the service's own page is still a saved-link view.
        self.click_rail_button(LINKS[1]["color"])
        own_host = urllib.parse.urlsplit(self.env.service_url("/")).hostname
        self.assert_no_bridge(own_host, "/e2e" + HOSTILE_PATH)
        # A notification of the service page's, sent after the hostile pages are done, arrives
        # after anything they might have got through.
        self.page.run("window.velkora.invoke('notify', {title: 'Penanda', body: 'x'}); return null;")
        self.env.notifications.wait_for(summary="Penanda")
        self.assertEqual([n for n in self.env.notifications.received() if n.summary == "Serangan"], [])
        self.assertEqual(self.env.opener.opened(), [])

    def test_service_page_notifications_and_module_commands(self):
        result = self.page.run("""
          const call = async (key, args) => {
            try { return {value: await window.velkora.invoke(key, args || {})}; }
            catch (error) { return {error: String(error && error.message !== undefined ? error.message : error)}; }
          };
          const found = {permission: Notification.permission, requested: await Notification.requestPermission()};
          new Notification('Ujian', {body: 'Dari laman perkhidmatan'});
          new Notification('Tanpa isi');
          found.title = await call('window.title');
          found.granted = await call('notification.is_permission_granted');
          found.request = await call('notification.request_permission');
          found.unsupported = await call('window.is_maximized');
          found.refused = await call('window.set_title', {title: 'x'});
          found.opener = await call('opener.open_url', {url: 'https://www.orvendel.example/'});
          found.no_title = await call('notification.show', {body: 'x'});
          return found;
        """)
        missing_title = result.pop("no_title")
        self.assertIn("title", missing_title.get("error", ""))
        self.assertEqual(result, {
            "permission": "granted", "requested": "granted",
            "title": {"value": TITLE},
            "granted": {"value": True},
            "request": {"value": "granted"},
            "unsupported": {"error": "window.is_maximized is not supported on this platform"},
            "refused": {"error": "Command window.set_title not allowed by ACL"},
            "opener": {"error": "Command opener.open_url not allowed by ACL"},
        })
        (shown,) = self.env.notifications.wait_for(summary="Ujian")
        self.assertEqual(shown.body, "Dari laman perkhidmatan")
        (bare,) = self.env.notifications.wait_for(summary="Tanpa isi")
        self.assertEqual(bare.body, "")

    def test_link_clicks_for_another_window_are_taken_and_open_nothing(self):
        for name, modifiers, href, base_target, taken in CLICKS:
            with self.subTest(name):
                prevented = self.page.run(f"""
                  const base = document.createElement('base');
                  const target = {json.dumps(base_target)};
                  if (target !== null) {{ base.target = target; document.head.append(base); }}
                  const link = document.createElement('a');
                  link.href = {json.dumps(href)};
                  link.append(document.createElement('span'));
                  document.body.append(link);
                  let seen = null;
                  // Runs after the opener script's listener; then stops the click in any case.
                  const last = (event) => {{ seen = event.defaultPrevented; event.preventDefault(); }};
                  window.addEventListener('click', last);
                  const init = Object.assign({{bubbles: true, cancelable: true}}, {json.dumps(modifiers)});
                  link.firstChild.dispatchEvent(new MouseEvent('click', init));
                  window.removeEventListener('click', last);
                  link.remove();
                  base.remove();
                  return seen;
                """)
                self.assertEqual(prevented, taken)
        # The page's own way out to another host reaches the opener after anything the clicks sent.
        marker = "https://www.orvendel.example/penanda"
        self.page.run(f"setTimeout(() => {{ location.href = {json.dumps(marker)}; }}, 50); return null;")
        self.assertEqual(self.env.opener.wait_for(), [marker])

if __name__ == "__main__":
    main()
