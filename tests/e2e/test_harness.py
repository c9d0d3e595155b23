#!/usr/bin/python3
"""The harness on its own, without the program: the namespace and its trust,
the demo service and its control, the doubles on the session bus, the X helpers."""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness import paths  # noqa: E402

APP_PATH = "/app?app=linux&appv=1.2.1"
SYSTEM_BUNDLE = pathlib.Path("/etc/ssl/certs/ca-certificates.crt")


def probe(name):
    return str(paths.PROBES / name)


def json_lines(program):
    return [json.loads(line) for line in program.output().splitlines() if line.startswith("{")]


class NamespaceTest(E2ETestCase):
    def fetch(self, *paths_and_urls):
        urls = [item if "://" in item else self.env.service_url(item) for item in paths_and_urls]
        done = self.env.run([paths.PYTHON, probe("fetch.py"), *urls])
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout)

    def test_service_host_reaches_the_demo_over_trusted_https(self):
        self.env.demo.clear_requests()
        curl = self.env.run(["curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}",
                             self.env.service_url(APP_PATH)])
        self.assertEqual(curl.stdout, "200", curl.stderr)
        (site,) = self.fetch(f"https://{paths.SITE_HOST}/forum")
        self.assertEqual(site["status"], 200)
        self.assertIn("<title>(2) Forum Komuniti</title>", site["body"])

        logged = self.env.demo.requests()
        self.assertEqual([(e["method"], e["host"], e["path"]) for e in logged],
                         [("GET", self.env.service_host, APP_PATH), ("GET", paths.SITE_HOST, "/forum")])
        self.assertTrue(all(isinstance(e["time"], float) for e in logged))

    def test_nothing_outside_the_namespace_is_reachable_or_changed(self):
        routes = self.env.run(["ip", "route", "show", "table", "all"]).stdout
        self.assertNotIn("default", routes)
        done = self.env.run([paths.PYTHON, "-c",
                             "import socket\n"
                             "try: socket.create_connection(('203.0.113.1', 443), timeout=5)\n"
                             "except OSError as e: print(e.errno)"])
        self.assertEqual(done.stdout.strip(), "101")  # ENETUNREACH
        # The test CA is trusted inside only: the machine's own bundle lacks it.
        test_ca = (self.env.work_dir / "test-ca" / "ca.pem").read_text().strip()
        self.assertIn(test_ca, self.env.run(["cat", SYSTEM_BUNDLE]).stdout)
        self.assertNotIn(test_ca, SYSTEM_BUNDLE.read_text())
        self.assertNotIn(self.env.service_host, pathlib.Path("/etc/hosts").read_text())

    def test_webkit_loads_the_service_through_the_bundle_it_reads(self):
        # WebKit's TLS (glib-networking over GnuTLS) must read exactly the
        # bind-mounted bundle: with the machine's bundle back in place the same
        # load fails on the unknown authority.
        loaded = self.env.run([paths.PYTHON, probe("webkit_load.py"), self.env.service_url(APP_PATH)])
        report = json.loads(loaded.stdout.splitlines()[-1])
        self.assertEqual(report["event"], "finished", loaded.stderr)
        self.assertEqual(report["title"], "Hari Ini · Velkora")

        machine_bundle = self.env.run_dir / "machine-bundle.pem"
        machine_bundle.write_bytes(SYSTEM_BUNDLE.read_bytes())
        refused = self.env.run(["unshare", "--mount", "--", "sh", "-c",
                                f'mount --bind "$0" {SYSTEM_BUNDLE} && exec "$@"', machine_bundle,
                                paths.PYTHON, probe("webkit_load.py"), self.env.service_url(APP_PATH)])
        report = json.loads(refused.stdout.splitlines()[-1])
        self.assertEqual(report["event"], "tls-error", refused.stderr)
        self.assertEqual(report["errors"], 1)  # G_TLS_CERTIFICATE_UNKNOWN_CA


class DemoServiceTest(E2ETestCase):
    def setUp(self):
        self.env.demo.reset()

    def feeds(self, *paths_):
        done = self.env.run([paths.PYTHON, probe("fetch.py"), *map(self.env.service_url, paths_)])
        return [(reply["status"], json.loads(reply["body"]) if reply.get("body") else None)
                for reply in json.loads(done.stdout)]

    def test_default_state_looks_alive(self):
        (links_status, links), (notes_status, notes) = self.feeds("/links/feed", "/notifications/feed?after=0")
        self.assertEqual(links_status, 200)
        self.assertTrue(links["ok"])
        self.assertEqual(len(links["links"]), 3)
        self.assertEqual(set(links["links"][0]), {"id", "name", "url", "color", "letter", "open_in", "shared"})
        self.assertEqual({link["open_in"] for link in links["links"]}, {"app", "browser"})
        self.assertEqual(notes_status, 200)
        self.assertEqual((notes["ok"], notes["last"], notes["unread"]), (True, 3, 2))
        self.assertEqual(set(notes["items"][0]), {"title", "body"})

    def test_notification_feed_sends_only_newer_items(self):
        number = self.env.demo.push_notification("Kelas dibatalkan", "Kelas petang ini dibatalkan.")
        self.assertEqual(number, 4)
        cases = [  # after, titles, last, unread
            (0, ["Selamat datang ke Velkora", "Mesyuarat pasukan", "Laporan bulanan", "Kelas dibatalkan"], 4, 3),
            (2, ["Laporan bulanan", "Kelas dibatalkan"], 4, 3),
            (4, [], 4, 3),
            (9, [], 4, 3),
        ]
        replies = self.feeds(*(f"/notifications/feed?after={after}" for after, *_ in cases))
        for (after, titles, last, unread), (status, reply) in zip(cases, replies):
            with self.subTest(after=after):
                self.assertEqual(status, 200)
                self.assertEqual([item["title"] for item in reply["items"]], titles)
                self.assertEqual((reply["last"], reply["unread"]), (last, unread))

    def test_signed_out_and_canned_replies(self):
        self.env.demo.set_state(signed_in=False)
        self.assertEqual([status for status, _ in self.feeds("/links/feed", "/notifications/feed?after=0")],
                         [401, 401])
        self.env.demo.set_state(signed_in=True, links=[], unread="banyak",
                                replies={"/links/feed": {"status": 500, "body": "rosak"}})
        done = self.env.run([paths.PYTHON, probe("fetch.py"), self.env.service_url("/links/feed")])
        self.assertEqual(json.loads(done.stdout)[0]["status"], 500)
        ((_, notes),) = self.feeds("/notifications/feed?after=0")
        self.assertEqual(notes["unread"], "banyak")

    def test_pages_show_the_state(self):
        self.env.demo.set_state(links=[{"id": 7, "name": "<Ujian & Co>", "url": "https://a.example/"}])
        pages = self.env.run([paths.PYTHON, probe("fetch.py"),
                              *map(self.env.service_url, ["/app", "/links", "/links?add=1", "/notifications",
                                                          "/muat-turun", "/tiada"])])
        statuses = {reply["url"].split(self.env.service_host)[1]: reply["status"]
                    for reply in json.loads(pages.stdout)}
        self.assertEqual(statuses, {"/app": 200, "/links": 200, "/links?add=1": 200, "/notifications": 200,
                                    "/muat-turun": 200, "/tiada": 404})
        links_page = json.loads(pages.stdout)[1]["body"]
        self.assertIn("&lt;Ujian &amp; Co&gt;", links_page)
        self.assertIn("Pautan Saya", links_page)

    def test_control_rejects_unknown_keys(self):
        with self.assertRaises(RuntimeError):
            self.env.demo.set_state(colour="merah")
        with self.assertRaises(RuntimeError):
            self.env.demo.set_state(links={"not": "a list"})


class DoublesTest(E2ETestCase):
    def test_notification_from_inside_reaches_the_server_double(self):
        self.env.notifications.clear()
        sent = self.env.run(["notify-send", "--app-name=Velkora", "Velkora · Muat turun",
                             "Disimpan: /tmp/nota.txt"])
        self.assertEqual(sent.returncode, 0, sent.stderr)
        (notification,) = self.env.notifications.wait_for(1)
        self.assertEqual((notification.app_name, notification.summary, notification.body),
                         ("Velkora", "Velkora · Muat turun", "Disimpan: /tmp/nota.txt"))

        info = self.env.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                             "--object-path", "/org/freedesktop/Notifications",
                             "--method", "org.freedesktop.Notifications.GetServerInformation"])
        self.assertIn("'1.2'", info.stdout, info.stderr)

    def test_tray_host_reads_and_clicks_a_registered_item(self):
        item_process = self.env.launch([paths.PYTHON, probe("tray_item.py")])
        self.addCleanup(item_process.stop)
        item = self.env.tray.wait_for_item()

        properties = self.env.tray.properties(item)
        self.assertEqual(properties["Id"], "tray-probe")
        self.assertEqual(properties["IconPixmap"][0][:2], (2, 2))
        self.assertEqual(self.env.tray.tooltip_title(item), "Tray probe (3)")
        menu = self.env.tray.menu(item)
        self.assertEqual([(node.label, node.is_separator) for node in menu.children],
                         [("Buka", False), ("", True), ("Keluar", False)])

        self.env.tray.activate(item, 10, 20)
        self.env.tray.secondary_activate(item, 3, 4)
        self.env.tray.click_menu_label(item, "Keluar")
        expected = [{"call": "registered", "args": [item.service]},
                    {"call": "Activate", "args": [10, 20]},
                    {"call": "SecondaryActivate", "args": [3, 4]},
                    {"call": "Event", "args": [3, "clicked"]}]
        wait_until(lambda: json_lines(item_process) == expected, message="the item to see the clicks")

        item_process.stop()
        self.env.tray.wait_until_gone(item)

    def test_url_opener_double_records_instead_of_opening(self):
        self.env.opener.clear()
        done = self.env.run([paths.PYTHON, "-c",
                             "import sys\nfrom gi.repository import Gio\n"
                             "for uri in sys.argv[1:]: Gio.AppInfo.launch_default_for_uri(uri, None)",
                             "https://www.orvendel.example/blog", "mailto:bantuan@orvendel.example"])
        self.assertEqual(done.returncode, 0, done.stderr)
        # Each address starts its own handler process, so they may land in any order.
        self.assertEqual(sorted(self.env.opener.wait_for(2)),
                         ["https://www.orvendel.example/blog", "mailto:bantuan@orvendel.example"])


class WindowToolsTest(E2ETestCase):
    def test_find_measure_resize_close_and_screenshot_a_window(self):
        window_process = self.env.launch([paths.PYTHON, probe("gtk_window.py"), "Velkora · Orvendel", "640", "480"])
        windows = self.env.windows
        xid = windows.wait_for(title="Velkora · Orvendel", mapped=True)
        self.assertEqual(windows.find(pid=window_process.pid), [xid])
        self.assertEqual(windows.size(xid), (640, 480))

        windows.resize(xid, 900, 700)
        wait_until(lambda: windows.size(xid) == (900, 700), message="the new size")
        wait_until(lambda: "size 900 700" in window_process.output(), message="the toolkit to see the size")

        shot = self.env.screenshot("window", xid)
        self.assertEqual(shot.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")

        windows.request_close(xid)
        wait_until(lambda: not windows.is_mapped(xid), message="the window to hide")
        self.assertIn("close-request", window_process.output())
        self.assertTrue(window_process.is_running())


if __name__ == "__main__":
    main()
