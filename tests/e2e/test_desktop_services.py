#!/usr/bin/python3
"""The desktop services on the session bus: texts in the tray menu and in notifications
show exactly as sent; the tray item and notifications carry the program's identity; a
notification server that hangs costs the program nothing; oversized texts and a lost
session bus leave the program running."""

import json
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from harness import E2ETestCase, main, wait_until  # noqa: E402
from harness.notification_server import MARKUP_CAPABILITIES, PLAIN_CAPABILITIES  # noqa: E402

TITLE = "Velkora · Orvendel"
IDENTIFIER = "example.orvendel.velkora"
# Nothing from the service's own feeds in between: the tests send links and counts themselves.
NO_FEEDS = {
    "/notifications/feed": {"status": 503, "body": {"ok": False}},
    "/links/feed": {"status": 503, "body": {"ok": False}},
}
# Mnemonic markers, markup and entities: each must show as the very characters sent.
TRICKY_TEXTS = [
    "Kelas_Pagi & Petang",
    "<b>x</b> tebal?",
    '<img src="file:///etc/hostname"/> <a href="https://contoh.example/">pautan</a>',
    "&amp; &lt;b&gt; __dua__",
]
# The bound stated for the program's answers, with slack for a loaded machine.
ANSWER_BOUND = 0.1
SLACK = 3
BIG = 200 * 1024 * 1024


def link(link_id, name):
    return {"id": link_id, "name": name, "url": f"https://pautan.velkora.example/{link_id}",
            "color": "#0f766e", "letter": "P", "open_in": "app", "shared": False}


class ProgramCase(E2ETestCase):
    """One program for the class, with the driver page as its home page."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launch_with_driven_home(TITLE, NO_FEEDS)

    def setUp(self):
        self.assertTrue(self.program.is_running(), self.program.output())
        self.env.notifications.clear()

    def invoke(self, command, args, timeout=20.0):
        """The command's answer: {"value": ...} or {"error": the rejection's text}."""
        return self.page.outcome(f"return await window.velkora.invoke({command!r}, {args});", timeout)

    def menu_labels(self):
        return [node.label for node in self.env.tray.menu(self.item).children if not node.is_separator]

    def assert_tray_answers(self):
        """A left click on the icon is answered, and its menu can be read."""
        self.env.tray.activate(self.item)
        self.assertIn("Keluar", self.menu_labels())


class DesktopTextsTest(ProgramCase):
    def test_saved_link_names_show_in_the_tray_menu_exactly_as_sent(self):
        links = [link(300 + i, name) for i, name in enumerate(TRICKY_TEXTS)]
        self.assertEqual(self.page.run(f"return await window.velkora.invoke('set_links', {{links: {json.dumps(links)}}});"),
                         None)
        wait_until(lambda: all(name in self.menu_labels() for name in TRICKY_TEXTS), 10,
                   message=f"the link names in the tray menu (now {self.menu_labels()})")
        self.env.tray.click_menu_label(self.item, TRICKY_TEXTS[0])

    def test_notification_texts_show_exactly_as_sent_with_and_without_body_markup(self):
        for capabilities in (MARKUP_CAPABILITIES, PLAIN_CAPABILITIES):
            for text in TRICKY_TEXTS:
                with self.subTest(capabilities=capabilities, text=text):
                    self.env.notifications.set_capabilities(capabilities)
                    self.env.notifications.clear()
                    self.assertEqual(self.invoke("notify", f"{{title: {text!r}, body: {text!r}}}"), {"value": None})
                    (notice,) = self.env.notifications.wait_for()
                    self.assertEqual((notice.summary, notice.text), (text, text))
        self.env.notifications.set_capabilities(MARKUP_CAPABILITIES)

    def test_a_notification_carries_the_programs_desktop_entry_and_icon(self):
        self.assertEqual(self.invoke("notify", "{title: 'Identiti', body: 'Siapa saya?'}"), {"value": None})
        (notice,) = self.env.notifications.wait_for(summary="Identiti")
        self.assertEqual(notice.hints.get("desktop-entry"), IDENTIFIER)
        self.assertEqual(notice.app_icon, IDENTIFIER)


class TrayIdentityTest(E2ETestCase):
    def item_identity(self):
        program = self.launch_program()
        item = self.env.tray.wait_for_item()
        try:
            return {name: self.env.tray.property(item, name) for name in ("Id", "IconName", "IconPixmap")}
        finally:
            program.stop()
            self.env.tray.wait_until_gone(item)

    def test_the_tray_item_is_the_program_by_its_identifier_with_its_icon_in_several_sizes(self):
        first = self.item_identity()
        self.assertEqual((first["Id"], first["IconName"]), (IDENTIFIER, IDENTIFIER))
        sizes = [(width, height) for width, height, _ in first["IconPixmap"]]
        self.assertEqual(sizes, [(size, size) for size in (16, 22, 24, 32, 48, 64)])
        for width, height, pixels in first["IconPixmap"]:
            self.assertEqual(len(pixels), width * height * 4)
            self.assertTrue(any(pixels[0::4]), f"the {width} px icon is fully transparent")
        self.assertEqual(self.item_identity()["IconPixmap"], first["IconPixmap"], "the icons differ between runs")


class HungNotificationServerTest(ProgramCase):
    def test_a_server_that_never_answers_costs_the_program_nothing(self):
        self.env.notifications.hang()
        self.addCleanup(self.env.notifications.recover)
        # A notification goes to the hung server; right after it, a page call is timed in the page.
        took = self.page.run("""
            window.velkora.invoke('notify', {title: 'Tergantung', body: 'pertama'}).catch(() => {});
            await new Promise((done) => setTimeout(done, 300));
            const start = performance.now();
            await window.velkora.invoke('set_unread', {n: 3});
            return (performance.now() - start) / 1000;""", timeout=60)
        self.assertLess(took, ANSWER_BOUND * SLACK, "the page call waited for the notification server")
        wait_until(lambda: self.env.notifications.unanswered(), 10, message="the program to reach the hung server")

        self.page.run("window.velkora.invoke('notify', {title: 'Tergantung', body: 'kedua'}).catch(() => {});")
        wait_until(lambda: len(self.env.notifications.unanswered()) >= 2, 10,
                   message="the program to reach the hung server again")
        start = time.monotonic()
        self.env.tray.activate(self.item)
        self.assertLess(time.monotonic() - start, ANSWER_BOUND * SLACK, "the tray click waited for the server")

        self.env.notifications.recover()
        self.assertEqual(self.invoke("notify", "{title: 'Kembali', body: 'pelayan pulih'}"), {"value": None})
        (notice,) = self.env.notifications.wait_for(summary="Kembali")
        self.assertEqual(notice.text, "pelayan pulih")
        # What the hung server held is asked for once more, and shown now that it answers.
        held = self.env.notifications.wait_for(2, summary="Tergantung")
        self.assertEqual(sorted(n.text for n in held), ["kedua", "pertama"])
        self.assertEqual(len(self.env.notifications.received()), 3)


class OversizedTextsTest(ProgramCase):
    def test_a_200_mib_link_name_or_notification_body_leaves_the_program_and_its_tray_running(self):
        self.page.run(f"""
            const name = 'Pautan besar ' + 'x'.repeat({BIG});
            return await window.velkora.invoke('set_links', {{links: [{{id: 401, name: name,
              url: 'https://pautan.velkora.example/besar', color: '#0f766e', letter: 'B', open_in: 'app'}}]}});""",
                      timeout=300)
        big = lambda: [label for label in self.menu_labels() if label.startswith("Pautan besar")]  # noqa: E731
        wait_until(big, 60, message=f"the big link in the tray menu (now {self.menu_labels()[:8]})")
        (label,) = big()
        self.assertTrue(label.endswith("xx…"), label[-8:])
        self.assertLessEqual(len(label.encode()), 4096)

        self.page.run(f"""
            return await window.velkora.invoke('notify', {{title: 'Besar', body: 'isi ' + 'y'.repeat({BIG})}});""",
                      timeout=300)
        (notice,) = self.env.notifications.wait_for(summary="Besar", timeout=60)
        self.assertTrue(notice.text.startswith("isi yyy") and notice.text.endswith("y…"), notice.text[-8:])
        self.assertLessEqual(len(notice.body.encode()), 64 * 1024)

        self.assertTrue(self.program.is_running(), self.program.output())
        self.assert_tray_answers()


class LostSessionBusTest(ProgramCase):
    def test_the_program_runs_on_after_the_session_bus_is_gone(self):
        self.env.bus.stop()
        time.sleep(2)
        self.assertTrue(self.program.is_running(), self.program.output())
        # The window and its views still answer; the tray and notifications are off, not fatal.
        self.assertEqual(self.invoke("set_unread", "{n: 2}"), {"value": None})
        self.assertEqual(self.invoke("notify", "{title: 'Tiada bas', body: 'x'}"), {"value": None})
        self.assertEqual(self.invoke("set_links", f"{{links: {json.dumps([link(501, 'Selepas bas')])}}}"), {"value": None})
        self.assertTrue(self.env.windows.is_mapped(self.xid))
        self.assertTrue(self.program.is_running(), self.program.output())


if __name__ == "__main__":
    main()
