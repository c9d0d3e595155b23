#!/usr/bin/python3
"""The service page script in WebKitGTK: what a service page sends through the bridge, and what
it keeps out of new windows. The clock is the test's: no test waits for a real poll.

Run under a virtual display: xvfb-run -a /usr/bin/python3 service_script_test.py --script-tool PATH
"""

import argparse
import json
import subprocess
import sys
import unittest

from service_view import Reply, ServiceServer, ServiceView

HOST = "app.test"
SERVICE = "http://app.test"

view = None
server = None
tool = None


def composed(host):
    return subprocess.run([tool, host], check=True, capture_output=True).stdout.decode("utf-8")


def link(id, **fields):
    record = {"id": id, "name": f"Pautan {id}", "url": f"https://contoh.example/{id}", "color": "#123456",
              "letter": "P", "open_in": "app"}
    record.update(fields)
    return record


def feed(items=(), last=0, unread=0, **extra):
    reply = {"ok": True, "items": list(items), "last": last, "unread": unread}
    reply.update(extra)
    return Reply(200, reply)


class ServiceTest(unittest.TestCase):
    page_count = 0

    def setUp(self):
        server.reset()

    def tearDown(self):
        self.assertEqual(view.js("window.__errors || []"), [])

    def open(self, query="", host=SERVICE):
        """Loads a fresh document; its requests are told apart from others' by their Referer."""
        ServiceTest.page_count += 1
        self.page = f"{host}/page?doc={ServiceTest.page_count}" + (f"&{query}" if query else "")
        view.load(self.page)

    def own(self, path):
        return [r for r in server.requests(path) if r["referer"] == self.page]

    def settle(self, path, count=1):
        """Waits until the document's request to path was answered, then lets its promise run."""
        view.wait_until(lambda: len(self.own(path)) >= count, what=f"{count} request(s) to {path}")
        view.wait(0.3)

    def poll(self, ms, count):
        """Moves the clock; waits for the count of notification requests the document has made."""
        fired = view.advance(ms)
        self.settle("/notifications/feed", count)
        return fired


class Guard(ServiceTest):
    def assert_untouched(self):
        self.assertEqual(view.js("String(window.print).indexOf('[native code]') >= 0"), True)
        self.assertEqual(view.js("String(window.open).indexOf('[native code]') >= 0"), True)
        self.assertEqual(view.js("window.__clock.schedule()"), [])
        view.js("document.getElementById('inner').click()")
        self.assertEqual(view.js("window.__clicks"), [{"id": "inner", "prevented": False}])
        view.wait(0.3)
        self.assertEqual(view.calls(), [])
        self.assertEqual(server.requests("/links/feed"), [])
        self.assertEqual(server.requests("/notifications/feed"), [])

    def test_another_host_gets_nothing(self):
        self.open(host="http://other.test")
        self.assert_untouched()

    def test_an_explicit_port_is_another_host(self):
        self.open(host="http://app.test:8080")
        self.assertEqual(view.js("location.host"), "app.test:8080")
        self.assert_untouched()

    def test_a_framed_service_page_gets_nothing(self):
        view.load("http://other.test/framed?src=" + "http%3A%2F%2Fapp.test%2Fpage%3Fframed%3D1")
        view.wait_until(lambda: server.requests("/frame-report"), what="the frame's report")
        report = json.loads(server.requests("/frame-report")[0]["body"])
        self.assertEqual(report, {"print": True, "open": True, "timers": 0, "calls": [],
                                  "clicks": [{"id": "inner", "prevented": False}],
                                  "href": "http://app.test/page?framed=1"})
        self.assertEqual(server.requests("/links/feed"), [])
        self.assertEqual(server.requests("/notifications/feed"), [])

    def test_a_hostile_host_stays_a_string(self):
        hosts = ['a"b\'c\\', "x\ny\rz", "p\u2028q\u2029r", "</script><script>window.__broken = 1</script>",
                 "<!--", "`${window.__broken = 1}`"]
        for host in hosts:
            with self.subTest(host=host):
                script = composed(host)
                server.inline_script = script
                view.load(SERVICE + "/inline")
                self.assertEqual(view.js("document.scripts.length"), 1)
                self.assertEqual(view.js("document.getElementById('s').text"), script)
                self.assertEqual(view.js("document.getElementById('after').textContent"), "akhir")
                argument = script[script.rindex("})(") + 3:script.rindex(");")]
                self.assertEqual(view.js(f"eval({json.dumps(argument)})"), host)
                self.assertEqual(view.js("window.__broken"), None)


class PageFunctions(ServiceTest):
    def test_print_goes_to_the_shell(self):
        self.open()
        self.assertEqual(view.js("window.print()"), None)
        self.assertEqual(view.calls("print_page"), [{"command": "print_page", "args": {}}])

    def test_a_missing_bridge_is_harmless(self):
        self.open("nobridge")
        self.assertEqual(view.js("typeof window.velkora"), "undefined")
        self.assertEqual(view.js("window.print(); 'printed'"), "printed")

    def test_a_new_window_link_opens_here(self):
        self.open()
        view.js("document.getElementById('inner').click()")
        view.wait_until(lambda: view.uri() == SERVICE + "/next?from=blank" and not view.view.is_loading(),
                        what="the link's page")
        self.assertEqual(view.new_windows, 0)

    def test_a_download_link_and_a_plain_link_are_left_alone(self):
        self.open()
        view.js("document.getElementById('download').click(); document.getElementById('plain').click()")
        self.assertEqual(view.js("window.__clicks"),
                         [{"id": "download", "prevented": False}, {"id": "plain", "prevented": False}])
        view.wait(0.3)
        self.assertEqual(view.uri(), self.page)

    def test_window_open_without_address_does_nothing(self):
        self.open()
        self.assertEqual(view.js("[window.open(), window.open(''), window.open(undefined)]"), [None, None, None])
        view.wait(0.3)
        self.assertEqual(view.uri(), self.page)
        self.assertEqual(view.new_windows, 0)

    def test_window_open_navigates_this_document(self):
        self.open()
        self.assertEqual(view.js("window.open('next?via=open', '_blank')"), None)
        view.wait_until(lambda: view.uri() == SERVICE + "/next?via=open" and not view.view.is_loading(),
                        what="the opened page")
        self.assertEqual(view.new_windows, 0)


class LinksFeed(ServiceTest):
    CASES = [
        ("links", Reply(200, {"ok": True, "links": [link(1), [2, "B", "https://b/", "#000000", "B", "app"]]}),
         [link(1), [2, "B", "https://b/", "#000000", "B", "app"]]),
        ("no links", Reply(200, {"ok": True}), []),
        ("null links", Reply(200, {"ok": True, "links": None}), []),
        ("signed out, body unread", Reply(401, "bukan JSON"), []),
        ("ok false", Reply(200, {"ok": False, "links": [link(1)]}), None),
        ("ok not true", Reply(200, {"ok": 1, "links": [link(1)]}), None),
        ("status 500", Reply(500, {"ok": True, "links": [link(1)]}), None),
        ("not JSON", Reply(200, "<html>"), None),
        ("network failure", Reply(None, None), None),
    ]

    def test_replies(self):
        for name, reply, sent in self.CASES:
            with self.subTest(name):
                server.reset()
                server.links_reply = reply
                self.open()
                self.settle("/links/feed")
                expected = [] if sent is None else [{"command": "set_links", "args": {"links": sent}}]
                self.assertEqual(view.calls("set_links"), expected)

    def test_ids_go_on_exactly_or_their_links_are_left_out(self):
        def record(id_text, name):
            return '{"id":%s,"name":"%s","url":"https://contoh.example/%s","color":"#123456","letter":"P","open_in":"app"}' % (
                id_text, name, name)
        kept = [record("9007199254740993", "a"), record("9007199254740994", "b"),
                '[9223372036854775807,"c","https://c/","#000000","C","app"]', record("-9223372036854775808", "d"),
                record("5", "e"), record("1.5", "f")]
        beyond = [record("9223372036854775808", "g"), '[-9223372036854775809,"h","https://h/","#000000","H","app"]']
        server.reset()
        server.links_reply = Reply(200, '{"ok":true,"links":[%s]}' % ",".join(kept[:2] + beyond[:1] + kept[2:] + beyond[1:]))
        self.open()
        self.settle("/links/feed")
        self.assertEqual(view.call_texts("set_links"), ['{"links":[%s]}' % ",".join(kept)])

    def test_once_per_document_with_the_users_cookies(self):
        self.open()
        self.open()  # the first page set the cookie
        self.settle("/links/feed")
        view.advance(120000)
        view.wait(0.3)
        self.assertEqual([r["cookie"] for r in self.own("/links/feed")], ["sesi=ada"])
        self.assertEqual(len(view.calls("set_links")), 1)


class NotificationFeed(ServiceTest):
    def notified(self):
        return [c["args"] for c in view.calls("notify")]

    def unread(self):
        return [c["args"] for c in view.calls("set_unread")]

    def afters(self):
        return [r["query"] for r in self.own("/notifications/feed")]

    def test_timers_fire_at_2_5_s_then_every_60_s_from_the_start(self):
        self.open()
        self.assertEqual(view.js("window.__clock.schedule()"),
                         [{"kind": "timeout", "delay": 2500}, {"kind": "interval", "delay": 60000}])
        self.assertEqual(self.poll(2500, 1), [{"kind": "timeout", "at": 2500}])
        self.assertEqual(view.advance(57499), [])
        self.assertEqual(self.poll(1, 2), [{"kind": "interval", "at": 60000}])
        self.assertEqual(self.poll(60000, 3), [{"kind": "interval", "at": 120000}])

    def test_first_run_only_records_then_later_polls_notify(self):
        server.feed_replies.extend([feed([{"title": "A", "body": "a"}], last=5, unread=3),
                                    feed([{"title": "B", "body": "b"}, {"title": "C"}], last=7, unread=2)])
        self.open("nomark")
        self.poll(2500, 1)
        self.assertEqual(self.notified(), [])
        self.assertEqual(self.unread(), [{"n": 3}])
        self.assertEqual(view.mark(), "5")
        self.poll(57500, 2)
        self.assertEqual(self.afters(), ["after=0", "after=5"])
        self.assertEqual(self.notified(), [{"title": "B", "body": "b"}, {"title": "C", "body": ""}])
        self.assertEqual(self.unread(), [{"n": 3}, {"n": 2}])
        self.assertEqual(view.mark(), "7")

    def test_the_stored_mark_is_read_as_a_decimal_number(self):
        for stored, after in [("nomark", "0"), ("mark=abc", "0"), ("mark=", "0"), ("mark=12abc", "12"),
                              ("mark=%20%207", "7"), ("mark=0x1f", "0"), ("mark=-4", "-4")]:
            with self.subTest(stored):
                server.reset()
                server.feed_replies.append(feed([{"title": "A", "body": "a"}], last=20, unread=1))
                self.open(stored)
                self.poll(2500, 1)
                self.assertEqual(self.afters(), ["after=" + after])
                self.assertEqual(self.notified(), [{"title": "A", "body": "a"}] if int(after) > 0 else [])
                self.assertEqual(view.mark(), "20")

    def test_a_last_that_stays_0_never_notifies(self):
        server.feed_replies.extend([feed([{"title": "A", "body": "a"}, {"title": "B", "body": "b"}], unread=2)] * 3)
        self.open("nomark")
        self.poll(2500, 1)
        self.poll(57500, 2)
        self.poll(60000, 3)
        self.assertEqual(self.notified(), [])
        self.assertEqual(self.unread(), [{"n": 2}] * 3)
        self.assertEqual(view.mark(), "0")

    def test_each_item_is_sent_even_without_a_title(self):
        server.feed_replies.append(feed([{"body": "x"}, {"title": "T", "body": "y"}, {"title": "U", "body": ""},
                                         {"title": "V", "body": None}], last=9, unread=4))
        self.open("mark=3")
        self.poll(2500, 1)
        self.assertEqual(self.notified(), [{"body": "x"}, {"title": "T", "body": "y"}, {"title": "U", "body": ""},
                                           {"title": "V", "body": ""}])
        self.assertEqual(self.unread(), [{"n": 4}])

    def test_the_mark_never_goes_down(self):
        server.feed_replies.extend([feed(last=4, unread=1), Reply(200, {"ok": True, "items": [], "unread": 1})])
        self.open("mark=6")
        self.poll(2500, 1)
        self.assertEqual(view.mark(), "6")
        self.poll(57500, 2)
        self.assertEqual(self.afters(), ["after=6", "after=6"])
        self.assertEqual(view.mark(), "6")

    def test_an_unusable_reply_changes_nothing(self):
        for name, reply in [("status 500", Reply(500, {"ok": True, "items": [], "last": 9, "unread": 1})),
                            ("signed out", Reply(401, {"ok": True, "items": [], "last": 9, "unread": 1})),
                            ("ok false", Reply(200, {"ok": False, "items": [], "last": 9, "unread": 1})),
                            ("ok not true", Reply(200, {"ok": "true", "items": [], "last": 9, "unread": 1})),
                            ("not JSON", Reply(200, "<html>")),
                            ("network failure", Reply(None, None)),
                            ("items not an array",
                             Reply(200, {"ok": True, "items": {"0": {"title": "A"}}, "last": 9, "unread": 1}))]:
            with self.subTest(name):
                server.reset()
                server.feed_replies.append(reply)
                self.open("mark=3")
                self.poll(2500, 1)
                self.assertEqual(view.calls("notify") + view.calls("set_unread"), [])
                self.assertEqual(view.mark(), "3")

    def test_items_not_an_array_on_a_first_run_still_records(self):
        server.feed_replies.append(Reply(200, {"ok": True, "last": 8, "unread": 2}))
        self.open("nomark")
        self.poll(2500, 1)
        self.assertEqual(self.unread(), [{"n": 2}])
        self.assertEqual(view.mark(), "8")

    def test_the_count_goes_as_it_came(self):
        server.feed_replies.extend([Reply(200, {"ok": True, "items": [], "last": 1}), feed(last=1, unread=-2.5)])
        self.open("nomark")
        self.poll(2500, 1)
        self.poll(57500, 2)
        self.assertEqual(self.unread(), [{}, {"n": -2.5}])
        self.assertEqual(view.mark(), "1")


def main():
    global view, server, tool
    parser = argparse.ArgumentParser()
    parser.add_argument("--script-tool", required=True, help="the program that prints the composed script")
    options, rest = parser.parse_known_args()
    tool = options.script_tool

    server = ServiceServer()
    try:
        view = ServiceView(server, composed(HOST))
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    finally:
        server.close()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
