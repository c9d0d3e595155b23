#!/usr/bin/python3
"""A feed reply with more new items than the bridge lets wait at once: every item becomes a
notification, in order, the unread count reaches the tray, and the mark moves past them all."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402

TITLE = "Velkora · Orvendel"
MARK = "velkora-desktop-last"


class LargeFeedTest(E2ETestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launch_with_driven_home(TITLE)
        # The first poll of a fresh profile only records the mark.
        cls.last = len(cls.env.demo.state()["notifications"])
        wait_until(lambda: cls.page.run(f"return localStorage.getItem('{MARK}');") == str(cls.last), 20,
                   message="the first mark")

    def new_items(self, count):
        first = self.last + 1
        return [{"number": number, "title": f"Berita {number}", "body": f"Isi {number}"}
                for number in range(first, first + count)]

    def reload_home(self):
        """A new document: the service script polls 2.5 s after it starts."""
        loads = self.page.loads()
        self.page.run("setTimeout(() => location.reload(), 100); return null;")
        self.page.wait_for_load(loads + 1)

    def test_every_item_of_a_large_reply_is_notified_counted_and_marked(self):
        for count in (127, 128, 129, 10_000):
            with self.subTest(count=count):
                items = self.new_items(count)
                self.env.notifications.clear()
                self.env.demo.set_state(notifications=items, unread=count)
                self.reload_home()
                received = self.env.notifications.wait_for(count, timeout=60 + count // 50)
                self.assertEqual([n.summary for n in received], [item["title"] for item in items])
                self.assertEqual(received[-1].body, items[-1]["body"])
                wait_until(lambda: self.env.tray.tooltip_title(self.item) == f"Velkora ({count})", 30,
                           message=f"the count {count} in the tray tooltip")
                self.last = items[-1]["number"]
                self.assertEqual(self.page.run(f"return localStorage.getItem('{MARK}');"), str(self.last))


if __name__ == "__main__":
    main()
